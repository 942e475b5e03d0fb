<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ToolShellChildWindow</name>
    <message><source>IP Configurator</source><translation>IP配置工具</translation></message>
    <message><source>Bandwidth Manager</source><translation>带宽管理工具</translation></message>
    <message><source>Log Viewer</source><translation>日志查看工具</translation></message>
    <message><source>Firmware Updater</source><translation>固件升级工具</translation></message>
    <message><source>NIC Configurator</source><translation>网卡配置工具</translation></message>
    <message><source>Driver Installation Tool</source><translation>驱动管理工具</translation></message>
    <message><source>System Information</source><translation>系统信息</translation></message>
    <message><source>Import/Export Features</source><translation>导入/导出属性</translation></message>
    <message><source>Diagnostic Tool</source><translation>诊断工具</translation></message>
</context>
</TS>
