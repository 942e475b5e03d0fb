<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QMessageLogMngWidget</name>
    <message>
        <location filename="../QMessageLogMngWidget.cpp" line="111"/>
        <source>Information</source>
        <translation>信息</translation>
    </message>
    <message>
        <location filename="../QMessageLogMngWidget.cpp" line="112"/>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <location filename="../QMessageLogMngWidget.cpp" line="113"/>
        <source>Critical</source>
        <translation>严重</translation>
    </message>
    <message>
        <location filename="../QMessageLogMngWidget.cpp" line="170"/>
        <source>Copy Selected Logs</source>
        <translation>复制选中日志</translation>
    </message>
    <message>
        <location filename="../QMessageLogMngWidget.cpp" line="171"/>
        <source>Copy All</source>
        <translation>复制全部</translation>
    </message>
    <message>
        <location filename="../QMessageLogMngWidget.cpp" line="255"/>
        <location filename="../QMessageLogMngWidget.cpp" line="256"/>
        <source>Log Information</source>
        <translation>日志信息</translation>
    </message>
    <message>
        <location filename="../QMessageLogMngWidget.cpp" line="257"/>
        <source>Clear Logs</source>
        <translation>清空日志</translation>
    </message>
    <message>
        <location filename="../QMessageLogMngWidget.cpp" line="258"/>
        <source>Level</source>
        <translation>级别</translation>
    </message>
    <message>
        <location filename="../QMessageLogMngWidget.cpp" line="258"/>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <location filename="../QMessageLogMngWidget.cpp" line="258"/>
        <source>Content</source>
        <translation>内容</translation>
    </message>
    <message>
        <location filename="../QMessageLogMngWidget.cpp" line="258"/>
        <source>Source</source>
        <translation>来源</translation>
    </message>
</context>
<context>
    <name>QYvsCentralWindow</name>
    <message>
        <location filename="../QYvsCentralWindow.cpp" line="403"/>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <location filename="../QYvsCentralWindow.cpp" line="405"/>
        <source>Device List</source>
        <translation>设备列表</translation>
    </message>
    <message>
        <location filename="../QYvsCentralWindow.cpp" line="407"/>
        <source>Features</source>
        <translation>属性</translation>
    </message>
    <message>
        <source>Saving the project file...</source>
        <translation>正在保存工程文件...</translation>
    </message>
    <message>
        <source>Opening the project file...</source>
        <translation>正在打开工程文件...</translation>
    </message>
    <message>
        <source>Exporting...</source>
        <translation>正在导出...</translation>
    </message>
    <message>
        <source>The camera refused these features: %1</source>
        <translation>相机拒绝了以下属性：%1</translation>
    </message>
</context>
<context>
    <name>QYvsMainWindow</name>
    <message>
        <location filename="../QYvsMainWindow.cpp" line="241"/>
        <source>Exit the client?</source>
        <translation>退出客户端？</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow.cpp" line="241"/>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="54"/>
        <location filename="../QYvsMainWindow_commands.cpp" line="68"/>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="55"/>
        <location filename="../QYvsMainWindow_commands.cpp" line="70"/>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="56"/>
        <location filename="../QYvsMainWindow_commands.cpp" line="71"/>
        <source>Save As</source>
        <translation>另存为</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="57"/>
        <source>Window Division</source>
        <translation>窗口分割</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="58"/>
        <location filename="../QYvsMainWindow_commands.cpp" line="572"/>
        <source>Full Screen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="59"/>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="60"/>
        <source>Embedded Information</source>
        <translation>嵌入信息</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="61"/>
        <source>Logs</source>
        <translation>日志</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="69"/>
        <source>Open Image</source>
        <translation>打开图像</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="72"/>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="73"/>
        <source>30 fps</source>
        <translation>30 帧</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="74"/>
        <source>60 fps</source>
        <translation>60 帧</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="75"/>
        <source>Disabled</source>
        <translation>禁用</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="76"/>
        <source>Nearest Filtering</source>
        <translation>最近邻过滤</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="77"/>
        <source>Bilinear Filtering</source>
        <translation>双线性过滤</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="78"/>
        <source>Anisotropic Filtering</source>
        <translation>各向异性过滤</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="79"/>
        <source>On</source>
        <translation>开</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="80"/>
        <source>Off</source>
        <translation>关</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="81"/>
        <source>D3D</source>
        <translation>D3D</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="82"/>
        <source>GDI</source>
        <translation>GDI</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="83"/>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="84"/>
        <source>Recording/Capturing</source>
        <translation>录像/抓图</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="85"/>
        <source>Network</source>
        <translation>网络</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="86"/>
        <source>Buffer</source>
        <translation>缓存</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="87"/>
        <source>Resend Packet</source>
        <translation>重传包</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="88"/>
        <source>Shortcut</source>
        <translation>快捷键</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="89"/>
        <source>IP Configurator</source>
        <translation>IP配置工具</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="90"/>
        <source>Firmware Updater</source>
        <translation>固件升级工具</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="91"/>
        <source>Import/Export Features</source>
        <translation>导入/导出属性</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="92"/>
        <source>Log Viewer</source>
        <translation>日志查看工具</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="93"/>
        <source>Frame Grabber Setup</source>
        <translation>采集卡配置工具</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="94"/>
        <source>Bandwidth Manager</source>
        <translation>带宽管理工具</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="95"/>
        <source>GigE Vision Action Command</source>
        <translation>GigE Vision 动作命令</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="96"/>
        <source>Export All Devices Information</source>
        <translation>导出所有设备信息</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="97"/>
        <source>User Manual</source>
        <translation>用户手册</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="98"/>
        <source>Development</source>
        <translation>开发</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="99"/>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="317"/>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="317"/>
        <source>View</source>
        <translation>视图</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="318"/>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="318"/>
        <source>Tool</source>
        <translation>工具</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="319"/>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="331"/>
        <source>Open Recent</source>
        <translation>最近打开</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="332"/>
        <source>Display Mode</source>
        <translation>显示模式</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="333"/>
        <source>Filtering Mode</source>
        <translation>过滤模式</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="334"/>
        <source>Vertical Synchronization</source>
        <translation>垂直同步</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="335"/>
        <source>Rendering Engine</source>
        <translation>渲染引擎</translation>
    </message>
    <message>
        <location filename="../QYvsMainWindow_commands.cpp" line="336"/>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>project file</source>
        <translation>工程文件</translation>
    </message>
    <message>
        <source>Select Project File</source>
        <translation>选择工程文件</translation>
    </message>
    <message>
        <source>The project file is already opened.</source>
        <translation>该工程文件已打开。</translation>
    </message>
    <message>
        <source>Can't find the following matching device</source>
        <translation>找不到以下匹配的设备</translation>
    </message>
    <message>
        <source>Invalid file or the file doesn't exist.</source>
        <translation>文件无效或文件不存在。</translation>
    </message>
    <message>
        <source>Failed to find the device that matches the project file.Possible version mismatch.</source>
        <translation>未找到与工程文件匹配的设备，可能是版本不匹配。</translation>
    </message>
    <message>
        <source>Save Project File</source>
        <translation>保存工程文件</translation>
    </message>
    <message>
        <source>Saving the project file failed.</source>
        <translation>保存工程文件失败。</translation>
    </message>
    <message>
        <source>Save the project file?</source>
        <translation>是否保存工程文件？</translation>
    </message>
    <message>
        <source>Ask</source>
        <translation>询问</translation>
    </message>
    <message>
        <source>Saved.</source>
        <translation>已保存。</translation>
    </message>
    <message>
        <source>(Not include the CameraLink cameras)</source>
        <translation>（不包含CameraLink相机）</translation>
    </message>
    <message>
        <source>Searching for the camera in the same subnet with the computer...</source>
        <translation>正在搜索与计算机同一网段的相机...</translation>
    </message>
</context>
<context>
    <name>YVSEventLogWidget</name>
    <message>
        <source>Timestamp</source>
        <translation>时间戳</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>内容</translation>
    </message>
    <message>
        <source>Event Monitor</source>
        <translation>事件监控</translation>
    </message>
    <message>
        <source>Messaging Channel Event</source>
        <translation>消息通道事件</translation>
    </message>
    <message>
        <source>Clear Log</source>
        <translation>清空日志</translation>
    </message>
    <message>
        <source>Auto Save</source>
        <translation>自动保存</translation>
    </message>
    <message>
        <source>Save Path</source>
        <translation>保存路径</translation>
    </message>
    <message>
        <source>Select File</source>
        <translation>选择文件</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Clear the log?</source>
        <translation>是否清空日志？</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
</context>
</TS>
