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
<context>
    <name>YVSBauderatesDlg</name>
    <message>
        <source>Bauderates Setting</source>
        <translation>波特率设置</translation>
    </message>
</context>
<context>
    <name>YVSGVCPSetDlg</name>
    <message>
        <source>GVCP Settings</source>
        <translation>GVCP设置</translation>
    </message>
</context>
<context>
    <name>YVSGVSPSetDlg</name>
    <message>
        <source>GVSP Settings</source>
        <translation>GVSP设置</translation>
    </message>
</context>
<context>
    <name>YVSRenameUserId</name>
    <message>
        <source>Rename Device User&apos;s ID</source>
        <translation>修改设备用户ID</translation>
    </message>
</context>
<context>
    <name>YVSUSBTransferSetDlg</name>
    <message>
        <source>U3V Transfer Setting</source>
        <translation>U3V传输设置</translation>
    </message>
</context>
</TS>
