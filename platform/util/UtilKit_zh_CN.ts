<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>UtilKit</name>
    <message>
        <source>Invalid handle or parameter.</source>
        <translation>无效的句柄或参数。</translation>
    </message>
    <message>
        <source>Not supported by this device.</source>
        <translation>此设备不支持。</translation>
    </message>
    <message>
        <source>The device is in use by another application.</source>
        <translation>设备正被其他应用程序使用。</translation>
    </message>
    <message>
        <source>The device is not in the state this operation needs.</source>
        <translation>设备不处于此操作所需的状态。</translation>
    </message>
    <message>
        <source>Success.</source>
        <translation>成功。</translation>
    </message>
    <message>
        <source>Operation failed.</source>
        <translation>操作失败。</translation>
    </message>
    <message>
        <source>Insufficient memory.</source>
        <translation>内存不足。</translation>
    </message>
    <message>
        <source>Invalid object or parameter.</source>
        <translation>无效的对象或参数。</translation>
    </message>
    <message>
        <source>The image source is not acquiring or playing.</source>
        <translation>图像源未在采集或播放。</translation>
    </message>
    <message>
        <source>The image format does not support this pixel type.</source>
        <translation>该图像格式不支持此像素格式。</translation>
    </message>
    <message>
        <source>No image data.</source>
        <translation>没有图像数据。</translation>
    </message>
    <message>
        <source>Insufficient disk space or file write error.</source>
        <translation>磁盘空间不足或文件写入错误。</translation>
    </message>
    <message>
        <source>Invalid frame rate.</source>
        <translation>无效的帧率。</translation>
    </message>
    <message>
        <source>Insufficient memory for the image buffers.</source>
        <translation>图像缓存内存不足。</translation>
    </message>
    <message>
        <source>Failed to remove the invalid file.</source>
        <translation>删除无效文件失败。</translation>
    </message>
    <message>
        <source>No write permission for the folder.</source>
        <translation>没有该文件夹的写入权限。</translation>
    </message>
    <message>
        <source>The file path is too long.</source>
        <translation>文件路径过长。</translation>
    </message>
    <message>
        <source>Invalid resolution.</source>
        <translation>无效的分辨率。</translation>
    </message>
    <message>
        <source>Network error.</source>
        <translation>网络错误。</translation>
    </message>
    <message>
        <source>Unknown error.</source>
        <translation>未知错误。</translation>
    </message>
</context>
</TS>
