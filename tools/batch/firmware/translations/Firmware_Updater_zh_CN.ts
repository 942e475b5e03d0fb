<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>FirmwareUpdaterMainWidget</name>
    <message>
        <source>Firmware Updater</source>
        <translation>固件升级工具</translation>
    </message>
    <message>
        <source>PortID</source>
        <translation>端口ID</translation>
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
        <source>Firmware Version</source>
        <translation>固件版本</translation>
    </message>
    <message>
        <source>Update Status</source>
        <translation>升级状态</translation>
    </message>
    <message>
        <source>Update File:</source>
        <translation>升级文件：</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>During firmware update, please do not disconnect camera(s) or switch power off.</source>
        <translation>固件升级过程中，请勿断开相机连接或关闭电源。</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source> Updating</source>
        <translation> 升级中</translation>
    </message>
    <message>
        <source> Updated</source>
        <translation> 已升级</translation>
    </message>
    <message>
        <source> Failed</source>
        <translation> 失败</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Operation failed. You can operate %1 devices at most.</source>
        <translation>操作失败。最多可以操作%1台设备。</translation>
    </message>
    <message>
        <source>Select Update File</source>
        <translation>选择升级文件</translation>
    </message>
    <message>
        <source>Update File(*.dav *.bin)</source>
        <translation>升级文件(*.dav *.bin)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Please select the update file.</source>
        <translation>请选择升级文件。</translation>
    </message>
    <message>
        <source>Firmware update is irrevocable. Confirm to continue?</source>
        <translation>固件升级不可撤销。确认继续吗？</translation>
    </message>
    <message>
        <source>The Reasons of failure :</source>
        <translation>失败原因：</translation>
    </message>
    <message>
        <source>Upgraded.</source>
        <translation>已升级。</translation>
    </message>
</context>
<context>
    <name>QUpgradeThread</name>
    <message>
        <source>Please select the upgrade file.</source>
        <translation>请选择升级文件。</translation>
    </message>
    <message>
        <source>Failed to create handle.%1</source>
        <translation>创建句柄失败。%1</translation>
    </message>
    <message>
        <source>Failed to open handle.%1</source>
        <translation>打开句柄失败。%1</translation>
    </message>
    <message>
        <source>Failed to Upgrade.%1</source>
        <translation>升级失败。%1</translation>
    </message>
    <message>
        <source>Failed to get upgrade progress.%1</source>
        <translation>获取升级进度失败。%1</translation>
    </message>
    <message>
        <source>Getting progress timeout.</source>
        <translation>获取进度超时。</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdaterSelectedWidget</name>
    <message>
        <source>Port ID</source>
        <translation>端口ID</translation>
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
        <source>MAC Address</source>
        <translation>MAC地址</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>固件版本</translation>
    </message>
    <message>
        <source>Update Status</source>
        <translation>升级状态</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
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
        <translation>操作失败。最多可以操作%1台设备。</translation>
    </message>
</context>
</TS>
