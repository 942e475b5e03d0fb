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
<context>
    <name>YVSEmbeddedSelectedWidget</name>
    <message>
        <source>Timestamp</source>
        <translation>时间戳</translation>
    </message>
    <message>
        <source>Gain</source>
        <translation>增益</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>曝光</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>White Balance</source>
        <translation>白平衡</translation>
    </message>
    <message>
        <source>FrameCounter</source>
        <translation>帧计数</translation>
    </message>
    <message>
        <source>ExtTriggerCount</source>
        <translation>外触发计数</translation>
    </message>
    <message>
        <source>Line Input/Output</source>
        <translation>线路输入/输出</translation>
    </message>
    <message>
        <source>ROI</source>
        <translation>ROI</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
</context>
</TS>
