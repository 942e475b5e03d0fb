<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QAboutDlg</name>
    <message>
        <location filename="../QAboutDlg.cpp" line="30"/>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <location filename="../QAboutDlg.cpp" line="31"/>
        <source>TQLV Control Client</source>
        <translation>TQLV 控制客户端</translation>
    </message>
</context>
<context>
    <name>QOptionsWidget</name>
    <message>
        <location filename="../QOptionsWidget.cpp" line="69"/>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
</context>
<context>
    <name>YVSActionCommandWidget</name>
    <message>
        <location filename="../YVSActionCommandWidget.cpp" line="23"/>
        <source>GigE Vision Action Command</source>
        <translation>GigE Vision 动作命令</translation>
    </message>
</context>
<context>
    <name>YVSBandwidthAdjustWidget</name>
    <message>
        <location filename="../YVSBandwidthAdjustWidget.cpp" line="63"/>
        <source>Bandwidth Adjustment</source>
        <translation>带宽调整</translation>
    </message>
    <message>
        <location filename="../YVSBandwidthAdjustWidget.cpp" line="64"/>
        <source>Camera</source>
        <translation>相机</translation>
    </message>
    <message>
        <location filename="../YVSBandwidthAdjustWidget.cpp" line="64"/>
        <source>State</source>
        <translation>状态</translation>
    </message>
    <message>
        <location filename="../YVSBandwidthAdjustWidget.cpp" line="64"/>
        <source>Bandwidth</source>
        <translation>带宽</translation>
    </message>
</context>
</TS>
