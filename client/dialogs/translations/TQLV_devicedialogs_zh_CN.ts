<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QAddCameraWidget</name>
    <message>
        <source>Add Remote Camera</source>
        <translation>添加远程相机</translation>
    </message>
</context>
<context>
    <name>QForceIPWidget</name>
    <message>
        <source>Modify IP Address</source>
        <translation>修改IP地址</translation>
    </message>
</context>
<context>
    <name>QMulitcastSettingDlg</name>
    <message>
        <source>Controller and Data Receiver</source>
        <translation>控制与数据接收</translation>
    </message>
    <message>
        <source>Controller</source>
        <translation>控制</translation>
    </message>
    <message>
        <source>Data receiver</source>
        <translation>数据接收</translation>
    </message>
    <message>
        <source>Multicast Setting</source>
        <translation>组播设置</translation>
    </message>
    <message>
        <source>Enable Multicast</source>
        <translation>启用组播</translation>
    </message>
</context>
</TS>
