<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QEmbededdedImgInfoWidget</name>
    <message>
        <location filename="../QEmbededdedImgInfoWidget.cpp" line="42"/>
        <source>Embedded Information</source>
        <translation>嵌入信息</translation>
    </message>
    <message>
        <location filename="../QEmbededdedImgInfoWidget.cpp" line="43"/>
        <source>Camera</source>
        <translation>相机</translation>
    </message>
</context>
<context>
    <name>YVSCollectionWidget</name>
    <message>
        <location filename="../YVSCollectionWidget.cpp" line="42"/>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <location filename="../YVSCollectionWidget.cpp" line="43"/>
        <source>Camera</source>
        <translation>相机</translation>
    </message>
</context>
</TS>
