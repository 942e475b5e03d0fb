<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>YVSDeviceTree</name>
    <message>
        <source>Device List</source>
        <translation>设备列表</translation>
    </message>
    <message>
        <source>Connect Camera</source>
        <translation>连接相机</translation>
    </message>
    <message>
        <source>Select cti File</source>
        <translation>选择cti文件</translation>
    </message>
</context>
<context>
    <name>DeviceListMgr</name>
    <message>
        <source>All Devices</source>
        <translation>所有设备</translation>
    </message>
</context>
</TS>
