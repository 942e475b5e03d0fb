<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QLocalTask</name>
    <message>
        <source>The file path is too long.</source>
        <translation>文件路径过长。</translation>
    </message>
    <message>
        <source>Decode From File Failed.</source>
        <translation>文件解码失败。</translation>
    </message>
    <message>
        <source>Failed to open the file.</source>
        <translation>打开文件失败。</translation>
    </message>
    <message>
        <source>Convert PixelType Failed.</source>
        <translation>像素格式转换失败。</translation>
    </message>
    <message>
        <source>Failed to rename the file.</source>
        <translation>文件重命名失败。</translation>
    </message>
    <message>
        <source>Failed to create the buffer.</source>
        <translation>创建缓存失败。</translation>
    </message>
    <message>
        <source>[Error code:0x</source>
        <translation>[错误码:0x</translation>
    </message>
    <message>
        <source>Copying and renaming ...</source>
        <translation>正在复制并重命名...</translation>
    </message>
    <message>
        <source>Start Record failed.</source>
        <translation>开始录像失败。</translation>
    </message>
    <message>
        <source>Stop Record failed.</source>
        <translation>停止录像失败。</translation>
    </message>
</context>
</TS>
