<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>YVSBandwidthMngWidget</name>
    <message><source>Bandwidth Manager</source><translation>带宽管理工具</translation></message>
    <message><source>Analysis Duration</source><translation>分析时长</translation></message>
    <message><source>Second(s)</source><translation>秒(s)</translation></message>
    <message><source>Minute(m)</source><translation>分钟(m)</translation></message>
    <message><source>Hour(h)</source><translation>小时(h)</translation></message>
    <message><source>Day(d)</source><translation>天(d)</translation></message>
    <message><source>Start Analysis</source><translation>开始分析</translation></message>
    <message><source>Stop Analysis</source><translation>停止分析</translation></message>
    <message><source>Optimize Now</source><translation>立即优化</translation></message>
    <message><source>Reset Data</source><translation>重置数据</translation></message>
    <message><source>To ensure the adjusted bandwidth remain effective after the camera being repowered, you should click the Save button on the Feature panel after adjusting bandwidth.</source><translation>为确保调整后的带宽在相机重新上电后仍然有效，调整带宽后请在属性面板上点击保存按钮。</translation></message>
    <message><source>Connect the available camera and their trigger modes will be turned off automatically.</source><translation>连接可用相机后，其触发模式将自动关闭。</translation></message>
    <message><source>Connect</source><translation>连接</translation></message>
    <message><source>Model Name</source><translation>型号名称</translation></message>
    <message><source>Device User ID</source><translation>设备用户ID</translation></message>
    <message><source>Serial Number</source><translation>序列号</translation></message>
    <message><source>Interface Type</source><translation>接口类型</translation></message>
    <message><source>Bandwidth(Mbps)</source><translation>带宽(Mbps)</translation></message>
    <message><source>Payload Sent(Mbps)</source><translation>发送负载(Mbps)</translation></message>
    <message><source>Payload Received(Mbps)</source><translation>接收负载(Mbps)</translation></message>
    <message><source>Frames Sent(fps)</source><translation>发送帧率(fps)</translation></message>
    <message><source>Frames Received(fps)</source><translation>接收帧率(fps)</translation></message>
    <message><source>Images</source><translation>图像数</translation></message>
    <message><source>Lost Packets</source><translation>丢包数</translation></message>
    <message><source>Lost Frames</source><translation>丢帧数</translation></message>
    <message><source>Operation Failed.</source><translation>操作失败。</translation></message>
    <message><source>Prompt</source><translation>提示</translation></message>
    <message><source>The camera %1 (%2) was lost.</source><translation>相机 %1 (%2) 已断开。</translation></message>
</context>
<context>
    <name>BandWidthManagerMainWidget</name>
    <message><source>Please wait a moment...</source><translation>请稍候...</translation></message>
</context>
<context>
    <name>BandWidthManagerSelectedWidget</name>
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
        <source>Bandwidth(Mbps)</source>
        <translation>带宽(Mbps)</translation>
    </message>
    <message>
        <source>Payload Sent(Mbps)</source>
        <translation>发送负载(Mbps)</translation>
    </message>
    <message>
        <source>Payload Received(Mbps)</source>
        <translation>接收负载(Mbps)</translation>
    </message>
    <message>
        <source>Frames Sent(fps)</source>
        <translation>发送帧率(fps)</translation>
    </message>
    <message>
        <source>Frames Received(fps)</source>
        <translation>接收帧率(fps)</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>图像数</translation>
    </message>
    <message>
        <source>Lost Packets</source>
        <translation>丢包数</translation>
    </message>
    <message>
        <source>Lost Frames</source>
        <translation>丢帧数</translation>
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
</TS>
