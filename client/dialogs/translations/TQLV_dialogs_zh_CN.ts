<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QAboutDlg</name>
    <message>
        <location filename="../QAboutDlg.cpp" line="30"/>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <location filename="../QAboutDlg.cpp" line="31"/>
        <source>TQLV Control Client</source>
        <translation>TQLV 控制客户端</translation>
    </message>
</context>
<context>
    <name>QOptionsWidget</name>
    <message>
        <location filename="../QOptionsWidget.cpp" line="69"/>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
</context>
<context>
    <name>YVSActionCommandWidget</name>
    <message>
        <source>GigE Vision Action Command</source>
        <translation>GigE Vision 动作命令</translation>
    </message>
    <message>
        <source>Start Sending</source>
        <translation>开始发送</translation>
    </message>
    <message>
        <source>Stop Sending</source>
        <translation>停止发送</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Network Interfaces</source>
        <translation>网络接口</translation>
    </message>
    <message>
        <source>Action Command</source>
        <translation>动作命令</translation>
    </message>
    <message>
        <source>Device Key</source>
        <translation>设备密钥</translation>
    </message>
    <message>
        <source>Group Key</source>
        <translation>组密钥</translation>
    </message>
    <message>
        <source>Group Mask</source>
        <translation>组掩码</translation>
    </message>
    <message>
        <source>Scheduled</source>
        <translation>定时</translation>
    </message>
    <message>
        <source>Benchmark Camera</source>
        <translation>基准相机</translation>
    </message>
    <message>
        <source>Delay Time(ns)</source>
        <translation>延迟时间(ns)</translation>
    </message>
    <message>
        <source>Periodically Send</source>
        <translation>周期发送</translation>
    </message>
    <message>
        <source>Sending Interval(ms)</source>
        <translation>发送间隔(ms)</translation>
    </message>
    <message>
        <source>Request Acknowledgement</source>
        <translation>请求应答</translation>
    </message>
    <message>
        <source>Please enter a number</source>
        <translation>请输入数字</translation>
    </message>
    <message>
        <source>Range:%1 to %2</source>
        <translation>范围：%1 到 %2</translation>
    </message>
    <message>
        <source>Searching for the camera in the same subnet with the computer...</source>
        <translation>正在搜索与计算机同一网段的相机...</translation>
    </message>
    <message>
        <source>Failed to send action command.%1</source>
        <translation>发送动作命令失败。%1</translation>
    </message>
</context>
<context>
    <name>YVSBandwidthAdjustWidget</name>
    <message>
        <source>Bandwidth Adjuster</source>
        <translation>带宽调节</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>相机</translation>
    </message>
    <message>
        <source>Bandwidth Received</source>
        <translation>接收带宽</translation>
    </message>
    <message>
        <source>Bandwidth(Mbps)</source>
        <translation>带宽(Mbps)</translation>
    </message>
    <message>
        <source>Packets Lost</source>
        <translation>丢包数</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>To ensure the adjusted bandwidth remain effective after the camera being repowered, you should click the Save button on the Feature panel after adjusting bandwidth.</source>
        <translation>为确保调整后的带宽在相机重新上电后仍然有效，调整带宽后请点击属性面板上的保存按钮。</translation>
    </message>
</context>
</TS>
