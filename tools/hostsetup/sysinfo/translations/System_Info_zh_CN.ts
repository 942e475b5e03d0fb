<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>SysMainWindow</name>
    <message>
        <source>System Information</source>
        <translation>系统信息</translation>
    </message>
    <message>
        <source>Save as Files</source>
        <translation>另存为文件</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>CPU: </source>
        <translation>中央处理器： </translation>
    </message>
    <message>
        <source>CPU Core Number: </source>
        <translation>中央处理器核心数量： </translation>
    </message>
    <message>
        <source>Available Memory: </source>
        <translation>可用内存： </translation>
    </message>
    <message>
        <source>Endianess: </source>
        <translation>字节序： </translation>
    </message>
    <message>
        <source>Operating System: </source>
        <translation>操作系统： </translation>
    </message>
    <message>
        <source>Graphic Chipset: </source>
        <translation>图形芯片组： </translation>
    </message>
    <message>
        <source>Screen Resolution: </source>
        <translation>屏幕分辨率： </translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>The file path is too long. Save failed.</source>
        <translation>文件路径过长，保存失败。</translation>
    </message>
    <message>
        <source>Failed to save the file.</source>
        <translation>保存文件失败。</translation>
    </message>
</context>
</TS>
