<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>IPConfiguratorMainWidget</name>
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
        <source>IP Configurator</source>
        <translation>IP配置工具</translation>
    </message>
    <message>
        <source>Modify IP</source>
        <translation>修改IP</translation>
    </message>
    <message>
        <source>Model Name</source>
        <translation>型号名称</translation>
    </message>
    <message>
        <source>Device User ID</source>
        <translation>设备用户ID</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Interface Type</source>
        <translation>接口类型</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>MAC地址</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>IP Configuration</source>
        <translation>IP配置方式</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>子网掩码</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>网关</translation>
    </message>
    <message>
        <source>Config Status</source>
        <translation>配置状态</translation>
    </message>
    <message>
        <source>Double-click any place in a row which contains camera information to configure the selected camera&apos;s IP address.</source>
        <translation>双击相机信息所在行的任意位置，即可配置所选相机的IP地址。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Operation failed. You can operate %1 devices at most.</source>
        <translation>操作失败，最多只能操作%1台设备。</translation>
    </message>
    <message>
        <source>Configuring...</source>
        <translation>正在配置...</translation>
    </message>
    <message>
        <source>The Reasons of Failure :</source>
        <translation>失败原因：</translation>
    </message>
    <message>
        <source>%1 (%2): network adapter %3</source>
        <translation>%1 (%2)：网卡 %3</translation>
    </message>
    <message>
        <source>The start IP address %1 lies outside the subnet of the network adapter these cameras were found on:</source>
        <translation>起始IP地址%1不在以下相机所在网卡的子网内：</translation>
    </message>
    <message>
        <source>No camera was changed. Modify the cameras of each network adapter in a batch of their own.</source>
        <translation>未修改任何相机。请按网卡分别批量修改各网卡下的相机。</translation>
    </message>
</context>
<context>
    <name>QBatchSettingDlg</name>
    <message>
        <source>&lt;p style=&apos;margin:10px; margin-left: 35px&apos;&gt;For batch modifying static IP,you only need&lt;/p&gt;&lt;p style=&apos;margin:10px&apos;&gt;to configure the start IP address.The last decimal&lt;/p&gt;&lt;p style=&apos;margin:10px&apos;&gt;of the next IP address will be plus 1, and so forth.&lt;/p&gt;&lt;p style=&apos;margin:10px;&apos;&gt;Example:&lt;/p&gt;&lt;p style=&apos;margin:10px;margin-left: 35px&apos;&gt;192.168.1.1, 192.168.1.2, 192.168.1.3...&lt;/p&gt;</source>
        <translation>&lt;p style=&apos;margin:10px; margin-left: 35px&apos;&gt;批量修改静态IP时，只需配置&lt;/p&gt;&lt;p style=&apos;margin:10px&apos;&gt;起始IP地址，下一个IP地址的最后一位&lt;/p&gt;&lt;p style=&apos;margin:10px&apos;&gt;依次加1，以此类推。&lt;/p&gt;&lt;p style=&apos;margin:10px;&apos;&gt;示例：&lt;/p&gt;&lt;p style=&apos;margin:10px;margin-left: 35px&apos;&gt;192.168.1.1, 192.168.1.2, 192.168.1.3...&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Start IP Address:</source>
        <translation>起始IP地址：</translation>
    </message>
    <message>
        <source>Subnet Mask:</source>
        <translation>子网掩码：</translation>
    </message>
    <message>
        <source>Default Gateway:</source>
        <translation>默认网关：</translation>
    </message>
    <message>
        <source>Batch Modify IP Address</source>
        <translation>批量修改IP地址</translation>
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
        <source>The IP address is not reachable. Are you sure you want to continue?</source>
        <translation>IP地址不可达，确定要继续吗？</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>QSaveThread</name>
    <message>
        <source>The device reports no MAC address (00:00:00:00:00:00), so its IP address cannot be changed.</source>
        <translation>设备未报告 MAC 地址（00:00:00:00:00:00），因此无法修改其 IP 地址。</translation>
    </message>
    <message>
        <source>Modifying succeeded.It is recommended to reboot the device to ensure the change of IP configuration type take effect.</source>
        <translation>修改成功。建议重启设备，以确保IP配置方式的修改生效。</translation>
    </message>
    <message>
        <source>Modifying succeeded.</source>
        <translation>修改成功。</translation>
    </message>
    <message>
        <source>The ping program is not available.</source>
        <translation>ping程序不可用。</translation>
    </message>
    <message>
        <source>Failed to create handle.%1</source>
        <translation>创建句柄失败。%1</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Failed to change the IP configuration type.%1</source>
        <translation>修改IP配置方式失败。%1</translation>
    </message>
    <message>
        <source>The IP address has been used by other devices.</source>
        <translation>该IP地址已被其他设备使用。</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Failed to modify.%1</source>
        <translation>修改失败。%1</translation>
    </message>
    <message>
        <source>Failed to set UserID. Opening device error.%1</source>
        <translation>设置用户ID失败，打开设备出错。%1</translation>
    </message>
    <message>
        <source>Failed to set UserID. Setting value error.%1</source>
        <translation>设置用户ID失败，设置值出错。%1</translation>
    </message>
    <message>
        <source>Failed to force Ip address.</source>
        <translation>强制设置IP地址失败。</translation>
    </message>
    <message>
        <source>Failed to force Ip address.Invaild ip address.</source>
        <translation>强制设置IP地址失败。IP地址无效。</translation>
    </message>
</context>
<context>
    <name>QSetIpAddrDlg</name>
    <message>
        <source>Modify IP address to make device reachable.</source>
        <translation>修改IP地址使设备可达。</translation>
    </message>
    <message>
        <source>The IP address is not reachable. Are you sure you want to continue?</source>
        <translation>IP地址不可达，确定要继续吗？</translation>
    </message>
    <message>
        <source>IP Address:</source>
        <translation>IP地址：</translation>
    </message>
    <message>
        <source>Subnet Mask:</source>
        <translation>子网掩码：</translation>
    </message>
    <message>
        <source>Default Gateway:</source>
        <translation>默认网关：</translation>
    </message>
    <message>
        <source>Modify IP Address</source>
        <translation>修改IP地址</translation>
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
        <source>Device User ID:</source>
        <translation>设备用户ID：</translation>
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
        <source>Check the validity of the Subnet Mask.</source>
        <translation>请检查子网掩码的有效性。</translation>
    </message>
    <message>
        <source>Device Subnet Mask does not match NIC Subnet Mask.</source>
        <translation>设备子网掩码与网卡子网掩码不一致。</translation>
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
        <translation>网关地址不可达，确定要继续吗？</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>IPConfiguratorSelectedWidget</name>
    <message>
        <source>Model Name</source>
        <translation>型号名称</translation>
    </message>
    <message>
        <source>Device User ID</source>
        <translation>设备用户ID</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>MAC地址</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>IP Configuration</source>
        <translation>IP配置方式</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>子网掩码</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>网关</translation>
    </message>
    <message>
        <source>Config Status</source>
        <translation>配置状态</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
</context>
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
</context>
<context>
    <name>DeviceListMgr</name>
    <message>
        <source>All Devices</source>
        <translation>所有设备</translation>
    </message>
</context>
<context>
    <name>BatchMainWidget</name>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Operation failed. You can operate %1 devices at most.</source>
        <translation>操作失败，最多只能操作%1台设备。</translation>
    </message>
</context>
</TS>
