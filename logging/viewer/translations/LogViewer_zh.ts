<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>LogViewer</name>
    <message><source>Log Viewer</source><translation>日志查看工具</translation></message>
    <message><source>More</source><translation>更多</translation></message>
    <message><source>Settings</source><translation>设置</translation></message>
    <message><source>Refresh</source><translation>刷新</translation></message>
    <message><source>Log Settings</source><translation>日志设置</translation></message>
    <message><source>Log View Settings</source><translation>日志查看设置</translation></message>
    <message><source>Display the logs from the following DLLs</source><translation>显示以下DLL的日志</translation></message>
    <message><source>Add</source><translation>添加</translation></message>
    <message><source>Max. Displayed Logs</source><translation>最大显示日志数</translation></message>
    <message><source>Interval for Update(ms)</source><translation>更新间隔(ms)</translation></message>
    <message><source>Log Service Settings</source><translation>日志服务设置</translation></message>
    <message><source>Max. Storage Size (MB)</source><translation>最大存储大小 (MB)</translation></message>
    <message><source>Storage Type</source><translation>存储类型</translation></message>
</context>
<context>
    <name>LogTableView</name>
    <message><source>Export All Logs</source><translation>导出全部日志</translation></message>
    <message><source>Export Selected Logs</source><translation>导出选中日志</translation></message>
    <message><source>Copy All Logs</source><translation>复制全部日志</translation></message>
    <message><source>Copy Selected Logs</source><translation>复制选中日志</translation></message>
    <message><source>Clear Logs</source><translation>清除日志</translation></message>
    <message><source>Exported.</source><translation>已导出。</translation></message>
</context>
<context>
    <name>LogTableViewModel</name>
    <message><source>Type</source><translation>类型</translation></message>
    <message><source>Time</source><translation>时间</translation></message>
    <message><source>Content</source><translation>内容</translation></message>
    <message><source>Source</source><translation>来源</translation></message>
    <message><source>ProcessName</source><translation>进程名</translation></message>
    <message><source>ProcessID</source><translation>进程ID</translation></message>
</context>
<context>
    <name>LogViewerSelectedWidget</name>
    <message><source>Type</source><translation>类型</translation></message>
    <message><source>Time</source><translation>时间</translation></message>
    <message><source>Content</source><translation>内容</translation></message>
    <message><source>Source</source><translation>来源</translation></message>
    <message><source>ProcessName</source><translation>进程名</translation></message>
    <message><source>ProcessID</source><translation>进程ID</translation></message>
    <message><source>All</source><translation>全部</translation></message>
</context>
<context>
    <name>QObject</name>
    <message><source>Please Open Service.</source><translation>请打开服务。</translation></message>
    <message><source>Log Viewer</source><translation>日志查看工具</translation></message>
</context>
</TS>
