<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>YVSOperateCameraThread</name>
    <message>
        <source>Failed to connect camera.</source>
        <translation>连接相机失败。</translation>
    </message>
    <message>
        <source>Failed to connect camera %1.(%2)</source>
        <translation>连接相机%1失败。(%2)</translation>
    </message>
    <message>
        <source>%1 is connected</source>
        <translation>%1已连接</translation>
    </message>
    <message>
        <source>Failed to set multicast. The camera will be connected in non-multicast mode.</source>
        <translation>设置组播失败，相机将以非组播模式连接。</translation>
    </message>
    <message>
        <source>Failed to disconnect camera %1: %2</source>
        <translation>断开相机%1失败：%2</translation>
    </message>
    <message>
        <source>%1 is disconnected.</source>
        <translation>%1已断开。</translation>
    </message>
    <message>
        <source>Network error.</source>
        <translation>网络错误。</translation>
    </message>
    <message>
        <source>Failed to start acquisition.</source>
        <translation>开始采集失败。</translation>
    </message>
    <message>
        <source>%1 failed to start acquisition. (%2)</source>
        <translation>%1开始采集失败。(%2)</translation>
    </message>
    <message>
        <source>%1 started acquisition.</source>
        <translation>%1已开始采集。</translation>
    </message>
    <message>
        <source>%1 failed to stop acquisition. (%2)</source>
        <translation>%1停止采集失败。(%2)</translation>
    </message>
    <message>
        <source>%1 stopped acquisition.</source>
        <translation>%1已停止采集。</translation>
    </message>
    <message>
        <source>Connecting camera...</source>
        <translation>正在连接相机...</translation>
    </message>
    <message>
        <source>Disconnecting camera...</source>
        <translation>正在断开相机...</translation>
    </message>
    <message>
        <source>Start Grabbing...</source>
        <translation>正在开始采集...</translation>
    </message>
    <message>
        <source>Stop Grabbing...</source>
        <translation>正在停止采集...</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>YVSFileAccessThread</name>
    <message>
        <source>SDK Error:%1</source>
        <translation>SDK错误：%1</translation>
    </message>
</context>
</TS>
