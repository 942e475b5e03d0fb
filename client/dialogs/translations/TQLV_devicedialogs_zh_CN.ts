<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>YVSBauderatesDlg</name>
    <message>
        <source>Bauderates Setting</source>
        <translation>波特率设置</translation>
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
    <name>QAddCameraWidget</name>
    <message>
        <source>Add Remote Camera</source>
        <translation>添加远程相机</translation>
    </message>
    <message>
        <source>Camera IP Address:</source>
        <translation>相机IP地址：</translation>
    </message>
    <message>
        <source>Check the validity of the IP address.</source>
        <translation>请检查IP地址的有效性。</translation>
    </message>
</context>
<context>
    <name>QForceIPWidget</name>
    <message>
        <source>Modify IP Address</source>
        <translation>修改IP地址</translation>
    </message>
    <message>
        <source>Modify IP address to make device reachable.
%1</source>
        <translation>修改IP地址以使设备可达。
%1</translation>
    </message>
    <message>
        <source>Static IP</source>
        <translation>静态IP</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>LLA</source>
        <translation>LLA</translation>
    </message>
    <message>
        <source>IP address:</source>
        <translation>IP地址：</translation>
    </message>
    <message>
        <source>Subnet Mask:</source>
        <translation>子网掩码：</translation>
    </message>
    <message>
        <source>Default GateWay:</source>
        <translation>默认网关：</translation>
    </message>
    <message>
        <source>Check the validity of the IP address.</source>
        <translation>请检查IP地址的有效性。</translation>
    </message>
    <message>
        <source>Device IP Address does not match Device Gateway.</source>
        <translation>设备IP地址与设备网关不匹配。</translation>
    </message>
    <message>
        <source>The IP address is not reachable. Are you sure you want to continue?</source>
        <translation>该IP地址不可达，确定要继续吗？</translation>
    </message>
    <message>
        <source>Check the validity of the Subnet Mask.</source>
        <translation>请检查子网掩码的有效性。</translation>
    </message>
    <message>
        <source>Device Subnet Mask does not match NIC Subnet Mask.</source>
        <translation>设备子网掩码与网卡子网掩码不匹配。</translation>
    </message>
    <message>
        <source>Check the validity of the Default Gateway.</source>
        <translation>请检查默认网关的有效性。</translation>
    </message>
    <message>
        <source>Device Gateway Address does not match Device IP Address.</source>
        <translation>设备网关地址与设备IP地址不匹配。</translation>
    </message>
    <message>
        <source>The Gateway address is not reachable. Are you sure you want to continue?</source>
        <translation>该网关地址不可达，确定要继续吗？</translation>
    </message>
    <message>
        <source>Modify IP Address...</source>
        <translation>正在修改IP地址...</translation>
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
        <source>Role:</source>
        <translation>角色：</translation>
    </message>
    <message>
        <source>Enable:</source>
        <translation>启用：</translation>
    </message>
    <message>
        <source>IP Address:</source>
        <translation>IP地址：</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>Check the validity of the IP address.</source>
        <translation>请检查IP地址的有效性。</translation>
    </message>
    <message>
        <source>The multicast port must be within 0 to 65535.</source>
        <translation>组播端口必须在0到65535之间。</translation>
    </message>
</context>
<context>
    <name>YVSUSBTransferSetDlg</name>
    <message>
        <source>U3V Transfer Setting</source>
        <translation>U3V传输设置</translation>
    </message>
    <message>
        <source>GVCP Settings</source>
        <translation>GVCP设置</translation>
    </message>
    <message>
        <source>GVSP Settings</source>
        <translation>GVSP设置</translation>
    </message>
    <message>
        <source>Resending Times</source>
        <translation>重发次数</translation>
    </message>
    <message>
        <source>Timeout</source>
        <translation>超时</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Packet Size</source>
        <translation>包大小</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>Streaming Channel(s)</source>
        <translation>传输通道数</translation>
    </message>
    <message>
        <source>Min:%1; Max:%2; Step Value:%3</source>
        <translation>最小值:%1; 最大值:%2; 步长:%3</translation>
    </message>
</context>
<context>
    <name>YVSCamSelecteWidget</name>
    <message>
        <source>Select Camera</source>
        <translation>选择相机</translation>
    </message>
</context>
<context>
    <name>YVSModifyIPThread</name>
    <message>
        <source>The device reports no MAC address (00:00:00:00:00:00), so its IP address cannot be changed.</source>
        <translation>设备未报告 MAC 地址（00:00:00:00:00:00），因此无法修改其 IP 地址。</translation>
    </message>
    <message>
        <source>The IP address is in use.</source>
        <translation>该IP地址已被占用。</translation>
    </message>
    <message>
        <source>The ping program is not available.</source>
        <translation>ping程序不可用。</translation>
    </message>
    <message>
        <source>Failed to change the IP configuration type.</source>
        <translation>修改IP配置类型失败。</translation>
    </message>
    <message>
        <source>Failed to edit IP address. The device may be 
in use.</source>
        <translation>修改IP地址失败，设备可能
正在使用中。</translation>
    </message>
    <message>
        <source>It is recommended to reboot the device to ensure the change of IP configuration type take effect.</source>
        <translation>建议重启设备以确保IP配置类型的修改生效。</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Error Code : 0x</source>
        <translation>错误码 : 0x</translation>
    </message>
</context>
</TS>
