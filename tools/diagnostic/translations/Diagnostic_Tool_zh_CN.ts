<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>DTEnvCheckDlg</name>
    <message>
        <source>Environment Variables</source>
        <translation>环境变量</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>修复</translation>
    </message>
    <message>
        <source>Variable Name</source>
        <translation>变量名</translation>
    </message>
    <message>
        <source>Variable Value</source>
        <translation>变量值</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Exception</source>
        <translation>异常</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Repairing environment variables...</source>
        <translation>正在修复环境变量...</translation>
    </message>
</context>
<context>
    <name>DTHomeWidget</name>
    <message>
        <source>%1 item(s) need to be diagnosed. The process takes about %2 minute(s).</source>
        <translation>共%1项需要诊断，预计耗时约%2分钟。</translation>
    </message>
    <message>
        <source>SDK Diagnosis</source>
        <translation>SDK诊断</translation>
    </message>
    <message>
        <source>Driver Diagnosis</source>
        <translation>驱动诊断</translation>
    </message>
    <message>
        <source>System Diagnosis</source>
        <translation>系统诊断</translation>
    </message>
    <message>
        <source>Diagnose</source>
        <translation>诊断</translation>
    </message>
    <message>
        <source>Log Viewer</source>
        <translation>日志查看</translation>
    </message>
    <message>
        <source>Driver Manager</source>
        <translation>驱动管理</translation>
    </message>
    <message>
        <source>NIC Configurator</source>
        <translation>网卡配置</translation>
    </message>
    <message>
        <source>Dump File Capture</source>
        <translation>Dump文件抓取</translation>
    </message>
    <message>
        <source>SDK Clear</source>
        <translation>SDK清理</translation>
    </message>
    <message>
        <source>Finding the SDK Files</source>
        <translation>正在查找SDK文件</translation>
    </message>
</context>
<context>
    <name>DTJumbPacketDlg</name>
    <message>
        <source>Jumbo Frame Info</source>
        <translation>巨型帧信息</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Enable Jumbo Frame for All NICs</source>
        <translation>开启所有网卡巨型帧</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>未开启</translation>
    </message>
    <message>
        <source>Enabled. Value: %1 </source>
        <translation>已开启，值：%1 </translation>
    </message>
    <message>
        <source>Network Interfaces</source>
        <translation>网络接口</translation>
    </message>
    <message>
        <source>Enabling jumbo frame...</source>
        <translation>正在开启巨型帧...</translation>
    </message>
</context>
<context>
    <name>DTMainWindow</name>
    <message>
        <source>Diagnostic Tool</source>
        <translation>诊断工具</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>首页</translation>
    </message>
</context>
<context>
    <name>DTNetRateDlg</name>
    <message>
        <source>Line Rate</source>
        <translation>线速</translation>
    </message>
    <message>
        <source>Network Interfaces</source>
        <translation>网络接口</translation>
    </message>
    <message>
        <source>The line rate of the NIC is lower than 1Gbps. Please check if the NIC, network, or the switch is abnormal.</source>
        <translation>网卡线速低于1Gbps，请检查网卡、网络或交换机是否异常。</translation>
    </message>
</context>
<context>
    <name>DTOneKeyResultTree</name>
    <message>
        <source>SDK File Saving Path</source>
        <translation>SDK文件存放路径</translation>
    </message>
    <message>
        <source>SDK Environment Variables</source>
        <translation>SDK环境变量</translation>
    </message>
    <message>
        <source>GigE Vision Driver Status</source>
        <translation>GigE Vision驱动状态</translation>
    </message>
    <message>
        <source>USB3 Vision Driver Status</source>
        <translation>USB3 Vision驱动状态</translation>
    </message>
    <message>
        <source>USB3.0 Controller Driver Version</source>
        <translation>USB3.0控制器驱动版本</translation>
    </message>
    <message>
        <source>USB Controller Info</source>
        <translation>USB控制器信息</translation>
    </message>
    <message>
        <source>PC Firewall Status</source>
        <translation>防火墙状态</translation>
    </message>
    <message>
        <source>Jumbo Frame</source>
        <translation>巨型帧</translation>
    </message>
    <message>
        <source>Network Line Rate</source>
        <translation>网络线速</translation>
    </message>
    <message>
        <source>Systm Info</source>
        <translation>系统信息</translation>
    </message>
    <message>
        <source>SDK Diagnosis</source>
        <translation>SDK诊断</translation>
    </message>
    <message>
        <source>Driver Diagnosis</source>
        <translation>驱动诊断</translation>
    </message>
    <message>
        <source>PC System Diagnosis</source>
        <translation>系统诊断</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Check and Clear</source>
        <translation>查看并清理</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>查看</translation>
    </message>
    <message>
        <source>Check and Repair</source>
        <translation>查看并修复</translation>
    </message>
    <message>
        <source>Installed</source>
        <translation>已安装</translation>
    </message>
    <message>
        <source>Install Driver</source>
        <translation>安装驱动</translation>
    </message>
    <message>
        <source>Check and Upgrade</source>
        <translation>查看并升级</translation>
    </message>
    <message>
        <source>View Solution</source>
        <translation>查看解决方案</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>已关闭</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>已开启</translation>
    </message>
    <message>
        <source> (%1 Exception(s))</source>
        <translation> (%1项异常)</translation>
    </message>
    <message>
        <source>Diagnosis result is exported.</source>
        <translation>诊断结果已导出。</translation>
    </message>
    <message>
        <source>Failed to save the file.</source>
        <translation>保存文件失败。</translation>
    </message>
    <message>
        <source>Installing GigE driver...</source>
        <translation>正在安装GigE驱动...</translation>
    </message>
    <message>
        <source>Installing USB driver...</source>
        <translation>正在安装USB驱动...</translation>
    </message>
    <message>
        <source> (Repair failed: %1)</source>
        <translation> （修复失败：%1）</translation>
    </message>
</context>
<context>
    <name>DTOneKeyWidget</name>
    <message>
        <source>Diagnosis: %1(%2/%3)</source>
        <translation>正在诊断：%1(%2/%3)</translation>
    </message>
    <message>
        <source>Optimization: %1(%2/%3)</source>
        <translation>正在优化：%1(%2/%3)</translation>
    </message>
    <message>
        <source>Select File.</source>
        <translation>选择文件</translation>
    </message>
    <message>
        <source>The file path is too long.</source>
        <translation>文件路径过长。</translation>
    </message>
    <message>
        <source>%1 exception(s) are detected. Please optimize the system.</source>
        <translation>检测到%1项异常，请优化系统。</translation>
    </message>
    <message>
        <source>No exception.</source>
        <translation>没有异常。</translation>
    </message>
    <message>
        <source>Stop Diagnosis</source>
        <translation>停止诊断</translation>
    </message>
    <message>
        <source>Stop Optimization</source>
        <translation>停止优化</translation>
    </message>
    <message>
        <source>Diagnosis stopped.</source>
        <translation>诊断已停止。</translation>
    </message>
    <message>
        <source>Diagnosis completed.</source>
        <translation>诊断完成。</translation>
    </message>
    <message>
        <source>Optimization stopped.</source>
        <translation>优化已停止。</translation>
    </message>
    <message>
        <source>Optimization completed.</source>
        <translation>优化完成。</translation>
    </message>
    <message>
        <source>Normal: %1 Item(s)</source>
        <translation>正常：%1项</translation>
    </message>
    <message>
        <source>Serious: %1 Item(s)</source>
        <translation>严重：%1项</translation>
    </message>
    <message>
        <source>Fatal: %1 Item(s)</source>
        <translation>致命：%1项</translation>
    </message>
    <message>
        <source>Start Optimization</source>
        <translation>开始优化</translation>
    </message>
    <message>
        <source>Diagnose Again</source>
        <translation>重新诊断</translation>
    </message>
    <message>
        <source>Optimization failed.</source>
        <translation>优化失败。</translation>
    </message>
</context>
<context>
    <name>DTOperateThread</name>
    <message>
        <source>The driver installation could not be started: the privileged helper is not available.</source>
        <translation>无法启动驱动安装：特权辅助程序不可用。</translation>
    </message>
    <message>
        <source>The driver installation script %1 was not found.</source>
        <translation>未找到驱动安装脚本 %1。</translation>
    </message>
    <message>
        <source>The driver installation script %1 was not run: it and its folders must belong to root and be writable by root only.</source>
        <translation>未运行驱动安装脚本 %1：该脚本及其所在文件夹必须属于 root，且只能由 root 写入。</translation>
    </message>
    <message>
        <source>Promt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Installation of the driver has time out.</source>
        <translation>驱动安装超时。</translation>
    </message>
    <message>
        <source>The environment variables could not be written: %1</source>
        <translation>无法写入环境变量：%1</translation>
    </message>
    <message>
        <source>The item is still not in order after its repair.</source>
        <translation>修复后该项仍不正常。</translation>
    </message>
    <message>
        <source>The driver installation was stopped before the driver was there.</source>
        <translation>驱动就绪之前安装已被停止。</translation>
    </message>
    <message>
        <source>The driver was not installed: the administrator&apos;s authorization was dismissed.</source>
        <translation>驱动未安装：管理员授权已被取消。</translation>
    </message>
    <message>
        <source>The driver was not installed: the administrator&apos;s authorization was refused.</source>
        <translation>驱动未安装：管理员授权被拒绝。</translation>
    </message>
</context>
<context>
    <name>DTSDKFileClearDlg</name>
    <message>
        <source>SDK File Info</source>
        <translation>SDK文件信息</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>全部清除</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>SDK File</source>
        <translation>SDK文件</translation>
    </message>
    <message>
        <source>Saving Path</source>
        <translation>保存路径</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>SDK files exist in directories such as /usr/lib and /usr/local/lib, which may cause software exception after upgrading software version. Please clear SDK files in directories except the RunningTime directory.</source>
        <translation>/usr/lib、/usr/local/lib等目录下存在SDK文件，升级软件版本后可能导致软件异常，请清除除RunningTime目录以外目录中的SDK文件。</translation>
    </message>
</context>
<context>
    <name>DTUSBDriverDlg</name>
    <message>
        <source>USB Controller Driver Info</source>
        <translation>USB控制器驱动信息</translation>
    </message>
    <message>
        <source>Driver Name:</source>
        <translation>驱动名称：</translation>
    </message>
    <message>
        <source>Driver Provider:</source>
        <translation>驱动提供商：</translation>
    </message>
    <message>
        <source>Driver&apos;s Latest Update Time:</source>
        <translation>驱动最近更新时间：</translation>
    </message>
    <message>
        <source>Driver Version:</source>
        <translation>驱动版本：</translation>
    </message>
    <message>
        <source>The latest update time of the USB controller driver is too early, which may lead to exception when the U3V Vision camera acquires streams. Please update the driver.</source>
        <translation>USB控制器驱动的最近更新时间过早，可能导致U3V相机取流异常，请更新驱动。</translation>
    </message>
</context>
<context>
    <name>DTUsbBasicInfoDlg</name>
    <message>
        <source>USB Controller Info</source>
        <translation>USB控制器信息</translation>
    </message>
</context>
<context>
    <name>DTGrabDumpTool</name>
    <message>
        <source>Acquire Dump Files</source>
        <translation>获取Dump文件</translation>
    </message>
    <message>
        <source>Dump File Saving Path:</source>
        <translation>Dump文件保存路径：</translation>
    </message>
    <message>
        <source>After program crash or Blue Screen of Death, the tool acquires the Dump files and save the files to the specified saving path.</source>
        <translation>程序崩溃或系统蓝屏后，本工具获取Dump文件并将其保存到指定的保存路径。</translation>
    </message>
</context>
<context>
    <name>DTPrivileged</name>
    <message>
        <source>the privileged helper is not available</source>
        <translation>特权辅助程序不可用</translation>
    </message>
    <message>
        <source>the privileged helper did not finish in time</source>
        <translation>特权辅助程序未能按时完成</translation>
    </message>
    <message>
        <source>the privileged helper ended with status %1</source>
        <translation>特权辅助程序以状态 %1 结束</translation>
    </message>
    <message>
        <source>the administrator&apos;s authorization was dismissed</source>
        <translation>管理员授权已被取消</translation>
    </message>
    <message>
        <source>the administrator&apos;s authorization was refused</source>
        <translation>管理员授权被拒绝</translation>
    </message>
</context>
<context>
    <name>QWidget</name>
    <message>
        <source>Log-File</source>
        <translation>日志文件</translation>
    </message>
</context>
</TS>
