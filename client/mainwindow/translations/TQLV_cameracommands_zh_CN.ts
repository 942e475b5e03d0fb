<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QYvsCentralWindow</name>
    <message>
        <source>&quot;%1&quot; is offline.</source>
        <translation>“%1”已离线。</translation>
    </message>
    <message>
        <source>The GEV driver is enabled.</source>
        <translation>GEV驱动已启用。</translation>
    </message>
    <message>
        <source>The GEV driver is not installed or enabled.</source>
        <translation>GEV驱动未安装或未启用。</translation>
    </message>
    <message>
        <source>The network speed is less than 1.0 Gbps. Please check the network connection.</source>
        <translation>网络速度低于1.0 Gbps，请检查网络连接。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Enable the Jumbo Frame of the network adapter first via the NIC Configurator.</source>
        <translation>请先通过网卡配置工具启用网卡的巨帧。</translation>
    </message>
    <message>
        <source>Too many packet losses. Please adjust the bandwidth. </source>
        <translation>丢包过多，请调整带宽。 </translation>
    </message>
    <message>
        <source>Never show this again</source>
        <translation>不再显示</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>忽略</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>调整</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>保存图像</translation>
    </message>
    <message>
        <source>Failed to save the captured image.</source>
        <translation>保存采集图像失败。</translation>
    </message>
    <message>
        <source>Failed to save the captured image. (%1)</source>
        <translation>保存采集图像失败。(%1)</translation>
    </message>
    <message>
        <source>Picture saved.</source>
        <translation>图片已保存。</translation>
    </message>
    <message>
        <source>The number of the buffers for capture and recording is too large or the system memory is insufficient. It is recommended to decrease the number of buffers.</source>
        <translation>采集和录像的缓存数过大或系统内存不足，建议减少缓存数。</translation>
    </message>
    <message>
        <source>Recording failed.</source>
        <translation>录像失败。</translation>
    </message>
    <message>
        <source>Video files saved.</source>
        <translation>录像文件已保存。</translation>
    </message>
    <message>
        <source>Capture failed.</source>
        <translation>抓图失败。</translation>
    </message>
    <message>
        <source>No picture saved.</source>
        <translation>未保存图片。</translation>
    </message>
    <message>
        <source>Save Capture Images</source>
        <translation>保存抓取图像</translation>
    </message>
    <message>
        <source>Save Recorded Video</source>
        <translation>保存录像</translation>
    </message>
    <message>
        <source>Invalid resolution.</source>
        <translation>分辨率无效。</translation>
    </message>
    <message>
        <source>Recording failed. (%1)</source>
        <translation>录像失败。(%1)</translation>
    </message>
    <message>
        <source>RGB Export</source>
        <translation>RGB导出</translation>
    </message>
    <message>
        <source>CSV</source>
        <translation>CSV</translation>
    </message>
    <message>
        <source>RGB Exporting...</source>
        <translation>正在导出RGB...</translation>
    </message>
    <message>
        <source>Failed to export RGB.</source>
        <translation>导出RGB失败。</translation>
    </message>
    <message>
        <source>Failed to export RGB. (%1)</source>
        <translation>导出RGB失败。(%1)</translation>
    </message>
    <message>
        <source>RGB Export.</source>
        <translation>RGB已导出。</translation>
    </message>
    <message>
        <source>Save GenICam XML</source>
        <translation>保存GenICam XML</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>The file path is too long.</source>
        <translation>文件路径过长。</translation>
    </message>
    <message>
        <source>File saved.</source>
        <translation>文件已保存。</translation>
    </message>
    <message>
        <source>Failed to save the file.</source>
        <translation>保存文件失败。</translation>
    </message>
</context>
<context>
    <name>YVSDevListWidget</name>
    <message>
        <source>Connect Camera</source>
        <translation>连接相机</translation>
    </message>
    <message>
        <source>Disconnect Camera</source>
        <translation>断开相机</translation>
    </message>
    <message>
        <source>Start Acquisition</source>
        <translation>开始采集</translation>
    </message>
    <message>
        <source>Stop Acquisition</source>
        <translation>停止采集</translation>
    </message>
    <message>
        <source>Modify IP</source>
        <translation>修改IP</translation>
    </message>
    <message>
        <source>Multicast Settings</source>
        <translation>组播设置</translation>
    </message>
    <message>
        <source>Rename User ID</source>
        <translation>重命名用户ID</translation>
    </message>
    <message>
        <source>Stick to Top </source>
        <translation>置顶 </translation>
    </message>
    <message>
        <source>Cancel Sticking to Top</source>
        <translation>取消置顶</translation>
    </message>
    <message>
        <source>U3V Transfer Setting</source>
        <translation>U3V传输设置</translation>
    </message>
    <message>
        <source>GVCP Settings</source>
        <translation>GVCP设置</translation>
    </message>
    <message>
        <source>GVSP Settings</source>
        <translation>GVSP设置</translation>
    </message>
    <message>
        <source>Select cti File</source>
        <translation>选择cti文件</translation>
    </message>
    <message>
        <source>Clear cti File</source>
        <translation>清除cti文件</translation>
    </message>
    <message>
        <source>Event Monitor</source>
        <translation>事件监控</translation>
    </message>
    <message>
        <source>Save GenICam XML</source>
        <translation>保存GenICam XML</translation>
    </message>
    <message>
        <source>NIC Settings</source>
        <translation>网卡设置</translation>
    </message>
    <message>
        <source>Add Remote Camera</source>
        <translation>添加远程相机</translation>
    </message>
    <message>
        <source>Bauderates Setting</source>
        <translation>波特率设置</translation>
    </message>
</context>
<context>
    <name>QDevListWidget</name>
    <message>
        <source>Failed to add the camera. Make sure the
 camera has been connected to the network..</source>
        <translation>添加相机失败，请确认
相机已连接到网络。</translation>
    </message>
    <message>
        <source>Failed to set multicast.</source>
        <translation>设置组播失败。</translation>
    </message>
</context>
</TS>
