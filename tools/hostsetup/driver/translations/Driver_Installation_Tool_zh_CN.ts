<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>DriverInstallationMainWidget</name>
    <message>
        <source>Driver Installation Tool</source>
        <translation>驱动管理工具</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>安装</translation>
    </message>
    <message>
        <source>Uninstall</source>
        <translation>卸载</translation>
    </message>
    <message>
        <source>Installed</source>
        <translation>已安装</translation>
    </message>
    <message>
        <source>Uninstalled</source>
        <translation>未安装</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>GigE Version</source>
        <translation>GigE 版本</translation>
    </message>
    <message>
        <source>USB Version</source>
        <translation>USB 版本</translation>
    </message>
    <message>
        <source>Installing GigE Driver...</source>
        <translation>正在安装 GigE 驱动...</translation>
    </message>
    <message>
        <source>Uninstalling GigE Driver...</source>
        <translation>正在卸载 GigE 驱动...</translation>
    </message>
    <message>
        <source>Installing USB Driver...</source>
        <translation>正在安装 USB 驱动...</translation>
    </message>
    <message>
        <source>Uninstalling USB Driver...</source>
        <translation>正在卸载 USB 驱动...</translation>
    </message>
    <message>
        <source>File doesn't exist.</source>
        <translation>文件不存在。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>install or uninstall timeout.please reboot your device and try again.</source>
        <translation>安装或卸载超时，请重启设备后重试。</translation>
    </message>
    <message>
        <source>the driver was modified.please reboot your device.</source>
        <translation>驱动已更改，请重启设备。</translation>
    </message>
    <message>
        <source>install or uninstall failed.please reboot your device and try again.</source>
        <translation>安装或卸载失败，请重启设备后重试。</translation>
    </message>
    <message>
        <source>Nothing was installed or uninstalled: the administrator&apos;s authorization was refused.</source>
        <translation>未安装或卸载任何内容：管理员授权被拒绝。</translation>
    </message>
    <message>
        <source>Nothing was installed or uninstalled: the administrator&apos;s authorization was dismissed.</source>
        <translation>未安装或卸载任何内容：管理员授权已被取消。</translation>
    </message>
    <message>
        <source>Nothing was installed or uninstalled: the privileged helper is not available.</source>
        <translation>未安装或卸载任何内容：特权助手程序不可用。</translation>
    </message>
    <message>
        <source>Nothing was installed or uninstalled: the driver script was not run, as it and its folders must belong to root and be writable by root only.</source>
        <translation>未安装或卸载任何内容：驱动脚本未运行，因为脚本及其所在文件夹必须属于 root 且仅 root 可写。</translation>
    </message>
</context>
</TS>
