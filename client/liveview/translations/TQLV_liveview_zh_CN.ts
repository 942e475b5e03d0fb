<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QEmbededdedImgInfoWidget</name>
    <message>
        <location filename="../QEmbededdedImgInfoWidget.cpp" line="53"/>
        <source>Embedded Information</source>
        <translation>嵌入信息</translation>
    </message>
    <message>
        <location filename="../QEmbededdedImgInfoWidget.cpp" line="54"/>
        <source>Camera</source>
        <translation>相机</translation>
    </message>
    <message>
        <location filename="../QEmbededdedImgInfoWidget.cpp" line="54"/>
        <source>Timestamp</source>
        <translation>时间戳</translation>
    </message>
    <message>
        <location filename="../QEmbededdedImgInfoWidget.cpp" line="54"/>
        <source>Gain</source>
        <translation>增益</translation>
    </message>
    <message>
        <location filename="../QEmbededdedImgInfoWidget.cpp" line="54"/>
        <source>Exposure</source>
        <translation>曝光</translation>
    </message>
    <message>
        <location filename="../QEmbededdedImgInfoWidget.cpp" line="54"/>
        <source>Brightness</source>
        <translation>亮度</translation>
    </message>
    <message>
        <location filename="../QEmbededdedImgInfoWidget.cpp" line="55"/>
        <source>WhiteBalance</source>
        <translation>白平衡</translation>
    </message>
    <message>
        <location filename="../QEmbededdedImgInfoWidget.cpp" line="55"/>
        <source>FrameCounter</source>
        <translation>帧计数</translation>
    </message>
    <message>
        <location filename="../QEmbededdedImgInfoWidget.cpp" line="55"/>
        <source>ExtTriggerCount</source>
        <translation>外触发计数</translation>
    </message>
    <message>
        <location filename="../QEmbededdedImgInfoWidget.cpp" line="56"/>
        <source>LineInputOutput</source>
        <translation>线路输入输出</translation>
    </message>
    <message>
        <location filename="../QEmbededdedImgInfoWidget.cpp" line="56"/>
        <source>ROIPosition</source>
        <translation>ROI位置</translation>
    </message>
</context>
<context>
    <name>QPrevStatusBar</name>
    <message>
        <location filename="../QPrevStatusBar.cpp" line="76"/>
        <source>Line Rate: --Hz</source>
        <translation>行频: --Hz</translation>
    </message>
    <message>
        <location filename="../QPrevStatusBar.cpp" line="77"/>
        <source>Acquisition Rate: --fps</source>
        <translation>采集帧率: --fps</translation>
    </message>
    <message>
        <location filename="../QPrevStatusBar.cpp" line="78"/>
        <source>Image Number: --</source>
        <translation>图像数: --</translation>
    </message>
    <message>
        <location filename="../QPrevStatusBar.cpp" line="79"/>
        <source>BW: --</source>
        <translation>带宽: --</translation>
    </message>
    <message>
        <location filename="../QPrevStatusBar.cpp" line="80"/>
        <source>Resolution: --</source>
        <translation>分辨率: --</translation>
    </message>
    <message>
        <location filename="../QPrevStatusBar.cpp" line="81"/>
        <source>Errors: --</source>
        <translation>错误: --</translation>
    </message>
    <message>
        <location filename="../QPrevStatusBar.cpp" line="82"/>
        <source>Lost Packet: --</source>
        <translation>丢包: --</translation>
    </message>
    <message>
        <location filename="../QPrevStatusBar.cpp" line="83"/>
        <source>Packets Requested to Resend: --</source>
        <translation>请求重传包数: --</translation>
    </message>
    <message>
        <location filename="../QPrevStatusBar.cpp" line="84"/>
        <source>Packets Resent: --</source>
        <translation>重传包数: --</translation>
    </message>
    <message>
        <location filename="../QPrevStatusBar.cpp" line="85"/>
        <source>Display Rate: --</source>
        <translation>显示帧率: --</translation>
    </message>
    <message>
        <location filename="../QPrevStatusBar.cpp" line="86"/>
        <source>Location: --,--</source>
        <translation>位置: --,--</translation>
    </message>
    <message>
        <location filename="../QPrevStatusBar.cpp" line="89"/>
        <source>Zoom: --%</source>
        <translation>缩放: --%</translation>
    </message>
    <message>
        <location filename="../QPrevStatusBar.cpp" line="90"/>
        <source>Temperature: --</source>
        <translation>温度: --</translation>
    </message>
    <message>
        <location filename="../QPrevStatusBar.cpp" line="91"/>
        <source>Current Frames / Total Frames: -- / --</source>
        <translation>当前帧 / 总帧数: -- / --</translation>
    </message>
    <message>
        <location filename="../QPrevStatusBar.cpp" line="114"/>
        <source>Image Number: %1</source>
        <translation>图像数: %1</translation>
    </message>
    <message>
        <location filename="../QPrevStatusBar.cpp" line="119"/>
        <source>Current Frames / Total Frames: %1 / %2</source>
        <translation>当前帧 / 总帧数: %1 / %2</translation>
    </message>
</context>
<context>
    <name>QPreviewWidget</name>
    <message>
        <location filename="../QPreviewWidget.cpp" line="652"/>
        <source>local file</source>
        <translation>本地文件</translation>
    </message>
    <message>
        <location filename="../QPreviewWidget.cpp" line="659"/>
        <source>Please initialize the rendering library before setting the display region.</source>
        <translation>设置显示区域前请先初始化渲染库。</translation>
    </message>
    <message>
        <location filename="../QPreviewWidget.cpp" line="662"/>
        <source>Setting display region failed.(FR_LastError: %1)</source>
        <translation>设置显示区域失败。(FR_LastError: %1)</translation>
    </message>
    <message>
        <location filename="../QPreviewWidget.cpp" line="756"/>
        <source>NO VIDEO</source>
        <translation>无视频</translation>
    </message>
</context>
<context>
    <name>QRenderToolBar</name>
    <message>
        <location filename="../QRenderToolBar.cpp" line="76"/>
        <source>ToolBar</source>
        <translation>工具栏</translation>
    </message>
    <message>
        <location filename="../QRenderToolBar.cpp" line="214"/>
        <location filename="../QRenderToolBar.cpp" line="583"/>
        <source>Stop Acquisition</source>
        <translation>停止采集</translation>
    </message>
    <message>
        <location filename="../QRenderToolBar.cpp" line="214"/>
        <location filename="../QRenderToolBar.cpp" line="583"/>
        <source>Start Acquisition</source>
        <translation>开始采集</translation>
    </message>
    <message>
        <location filename="../QRenderToolBar.cpp" line="224"/>
        <location filename="../QRenderToolBar.cpp" line="584"/>
        <source>Stop Live View</source>
        <translation>停止实时显示</translation>
    </message>
    <message>
        <location filename="../QRenderToolBar.cpp" line="224"/>
        <location filename="../QRenderToolBar.cpp" line="584"/>
        <source>Start Live View</source>
        <translation>开始实时显示</translation>
    </message>
    <message>
        <location filename="../QRenderToolBar.cpp" line="238"/>
        <source>Stop Recording</source>
        <translation>停止录像</translation>
    </message>
    <message>
        <location filename="../QRenderToolBar.cpp" line="238"/>
        <source>Start Recording</source>
        <translation>开始录像</translation>
    </message>
    <message>
        <location filename="../QRenderToolBar.cpp" line="240"/>
        <source>Stop Capturing</source>
        <translation>停止抓拍</translation>
    </message>
    <message>
        <location filename="../QRenderToolBar.cpp" line="240"/>
        <source>Continuous Capture</source>
        <translation>连续抓拍</translation>
    </message>
    <message>
        <location filename="../QRenderToolBar.cpp" line="242"/>
        <source>Change Capture Mode</source>
        <translation>切换抓拍模式</translation>
    </message>
    <message>
        <location filename="../QRenderToolBar.cpp" line="242"/>
        <source>Change Record Mode</source>
        <translation>切换录像模式</translation>
    </message>
    <message>
        <location filename="../QRenderToolBar.cpp" line="279"/>
        <location filename="../QRenderToolBar.cpp" line="607"/>
        <source>Hide Cross Line</source>
        <translation>隐藏十字线</translation>
    </message>
    <message>
        <location filename="../QRenderToolBar.cpp" line="279"/>
        <location filename="../QRenderToolBar.cpp" line="607"/>
        <source>Show Cross Line</source>
        <translation>显示十字线</translation>
    </message>
    <message>
        <location filename="../QRenderToolBar.cpp" line="292"/>
        <location filename="../QRenderToolBar.cpp" line="609"/>
        <source>Hide Grid</source>
        <translation>隐藏网格</translation>
    </message>
    <message>
        <location filename="../QRenderToolBar.cpp" line="292"/>
        <location filename="../QRenderToolBar.cpp" line="609"/>
        <source>Show Grid</source>
        <translation>显示网格</translation>
    </message>
    <message>
        <location filename="../QRenderToolBar.cpp" line="330"/>
        <location filename="../QRenderToolBar.cpp" line="592"/>
        <source>Zoom Out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <location filename="../QRenderToolBar.cpp" line="332"/>
        <location filename="../QRenderToolBar.cpp" line="589"/>
        <source>Zoom In</source>
        <translation>放大</translation>
    </message>
    <message>
        <location filename="../QRenderToolBar.cpp" line="352"/>
        <location filename="../QRenderToolBar.cpp" line="595"/>
        <source>Fit To Window</source>
        <translation>适应窗口</translation>
    </message>
    <message>
        <location filename="../QRenderToolBar.cpp" line="353"/>
        <location filename="../QRenderToolBar.cpp" line="596"/>
        <source>Actual Size</source>
        <translation>实际尺寸</translation>
    </message>
    <message>
        <location filename="../QRenderToolBar.cpp" line="585"/>
        <source>Capture and Save</source>
        <translation>抓拍并保存</translation>
    </message>
    <message>
        <location filename="../QRenderToolBar.cpp" line="608"/>
        <source>Cross Line Configurator</source>
        <translation>十字线配置</translation>
    </message>
    <message>
        <location filename="../QRenderToolBar.cpp" line="610"/>
        <source>Grid Configurator</source>
        <translation>网格配置</translation>
    </message>
    <message>
        <location filename="../QRenderToolBar.cpp" line="611"/>
        <source>Histogram</source>
        <translation>直方图</translation>
    </message>
    <message>
        <location filename="../QRenderToolBar.cpp" line="612"/>
        <source>Sharpness Indicator</source>
        <translation>清晰度指示</translation>
    </message>
    <message>
        <location filename="../QRenderToolBar.cpp" line="613"/>
        <source>RGB Export</source>
        <translation>RGB导出</translation>
    </message>
</context>
<context>
    <name>QRenderWidget</name>
    <message>
        <location filename="../QRenderWidget_readouts.cpp" line="128"/>
        <source>Zoom: --%</source>
        <translation>缩放: --%</translation>
    </message>
    <message>
        <location filename="../QRenderWidget_readouts.cpp" line="158"/>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <location filename="../QRenderWidget_readouts.cpp" line="160"/>
        <source>Too many lost packets</source>
        <translation>丢包过多</translation>
    </message>
    <message>
        <location filename="../QRenderWidget_readouts.cpp" line="166"/>
        <source>Errors: %1</source>
        <translation>错误: %1</translation>
    </message>
    <message>
        <location filename="../QRenderWidget_readouts.cpp" line="168"/>
        <source>Packets Lost: %1</source>
        <translation>丢包数: %1</translation>
    </message>
    <message>
        <location filename="../QRenderWidget_readouts.cpp" line="171"/>
        <source>Packets Requested to Resend: %1</source>
        <translation>请求重传包数: %1</translation>
    </message>
    <message>
        <location filename="../QRenderWidget_readouts.cpp" line="173"/>
        <source>Packets Resent: %1</source>
        <translation>重传包数: %1</translation>
    </message>
    <message>
        <location filename="../QRenderWidget_readouts.cpp" line="175"/>
        <source>Line Rate: </source>
        <translation>行频: </translation>
    </message>
    <message>
        <location filename="../QRenderWidget_readouts.cpp" line="176"/>
        <source>Acquisition Rate: </source>
        <translation>采集帧率: </translation>
    </message>
    <message>
        <location filename="../QRenderWidget_readouts.cpp" line="176"/>
        <location filename="../QRenderWidget_readouts.cpp" line="192"/>
        <source>fps</source>
        <translation>fps</translation>
    </message>
    <message>
        <location filename="../QRenderWidget_readouts.cpp" line="178"/>
        <source>BW: </source>
        <translation>带宽: </translation>
    </message>
    <message>
        <location filename="../QRenderWidget_readouts.cpp" line="178"/>
        <source>Mbps</source>
        <translation>Mbps</translation>
    </message>
    <message>
        <location filename="../QRenderWidget_readouts.cpp" line="192"/>
        <source>Display Rate: </source>
        <translation>显示帧率: </translation>
    </message>
    <message>
        <location filename="../QRenderWidget_readouts.cpp" line="194"/>
        <source>Temperature: </source>
        <translation>温度: </translation>
    </message>
    <message>
        <location filename="../QRenderWidget_readouts.cpp" line="245"/>
        <source>Location: %1, %2</source>
        <translation>位置: %1, %2</translation>
    </message>
    <message>
        <location filename="../QRenderWidget_readouts.cpp" line="248"/>
        <source>Location: --, --</source>
        <translation>位置: --, --</translation>
    </message>
    <message>
        <location filename="../QRenderWidget_readouts.cpp" line="266"/>
        <source>Zoom: %1%</source>
        <translation>缩放: %1%</translation>
    </message>
    <message>
        <location filename="../QRenderWidget_readouts.cpp" line="305"/>
        <location filename="../QRenderWidget_readouts.cpp" line="306"/>
        <source>Resolution: --</source>
        <translation>分辨率: --</translation>
    </message>
</context>
<context>
    <name>QStatusItemSelectWidget</name>
    <message>
        <location filename="../QStatusItemSelectWidget.cpp" line="62"/>
        <source>Line Rate</source>
        <translation>行频</translation>
    </message>
    <message>
        <location filename="../QStatusItemSelectWidget.cpp" line="62"/>
        <source>Acquisition Rate</source>
        <translation>采集帧率</translation>
    </message>
    <message>
        <location filename="../QStatusItemSelectWidget.cpp" line="62"/>
        <source>Image Number</source>
        <translation>图像数</translation>
    </message>
    <message>
        <location filename="../QStatusItemSelectWidget.cpp" line="63"/>
        <source>Bandwidth</source>
        <translation>带宽</translation>
    </message>
    <message>
        <location filename="../QStatusItemSelectWidget.cpp" line="63"/>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <location filename="../QStatusItemSelectWidget.cpp" line="63"/>
        <source>Errors</source>
        <translation>错误</translation>
    </message>
    <message>
        <location filename="../QStatusItemSelectWidget.cpp" line="63"/>
        <source>Packets Lost</source>
        <translation>丢包数</translation>
    </message>
    <message>
        <location filename="../QStatusItemSelectWidget.cpp" line="64"/>
        <source>Packets Requested to Resend</source>
        <translation>请求重传包数</translation>
    </message>
    <message>
        <location filename="../QStatusItemSelectWidget.cpp" line="64"/>
        <source>Packets Resent</source>
        <translation>重传包数</translation>
    </message>
    <message>
        <location filename="../QStatusItemSelectWidget.cpp" line="64"/>
        <source>Display Rate</source>
        <translation>显示帧率</translation>
    </message>
    <message>
        <location filename="../QStatusItemSelectWidget.cpp" line="65"/>
        <source>Location</source>
        <translation>位置</translation>
    </message>
    <message>
        <location filename="../QStatusItemSelectWidget.cpp" line="65"/>
        <source>RGB</source>
        <translation>RGB</translation>
    </message>
    <message>
        <location filename="../QStatusItemSelectWidget.cpp" line="65"/>
        <source>YUV</source>
        <translation>YUV</translation>
    </message>
    <message>
        <location filename="../QStatusItemSelectWidget.cpp" line="65"/>
        <source>Zoom</source>
        <translation>缩放</translation>
    </message>
    <message>
        <location filename="../QStatusItemSelectWidget.cpp" line="66"/>
        <source>Temperature</source>
        <translation>温度</translation>
    </message>
    <message>
        <location filename="../QStatusItemSelectWidget.cpp" line="66"/>
        <source>Current Frames / Total Frames</source>
        <translation>当前帧 / 总帧数</translation>
    </message>
    <message>
        <location filename="../QStatusItemSelectWidget.cpp" line="66"/>
        <source>All</source>
        <translation>全部</translation>
    </message>
</context>
<context>
    <name>YVSCollectionSelectedWidget</name>
    <message>
        <location filename="../YVSCollectionSelectedWidget.cpp" line="19"/>
        <source>Acquisition Rate</source>
        <translation>采集帧率</translation>
    </message>
    <message>
        <location filename="../YVSCollectionSelectedWidget.cpp" line="20"/>
        <source>Image Number</source>
        <translation>图像数</translation>
    </message>
    <message>
        <location filename="../YVSCollectionSelectedWidget.cpp" line="21"/>
        <source>Bandwidth</source>
        <translation>带宽</translation>
    </message>
    <message>
        <location filename="../YVSCollectionSelectedWidget.cpp" line="22"/>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <location filename="../YVSCollectionSelectedWidget.cpp" line="23"/>
        <source>Errors</source>
        <translation>错误</translation>
    </message>
    <message>
        <location filename="../YVSCollectionSelectedWidget.cpp" line="24"/>
        <source>Packets Lost</source>
        <translation>丢包数</translation>
    </message>
    <message>
        <location filename="../YVSCollectionSelectedWidget.cpp" line="25"/>
        <source>Packets Requested to Resend</source>
        <translation>请求重传包数</translation>
    </message>
    <message>
        <location filename="../YVSCollectionSelectedWidget.cpp" line="26"/>
        <source>Packets Resent</source>
        <translation>重传包数</translation>
    </message>
    <message>
        <location filename="../YVSCollectionSelectedWidget.cpp" line="27"/>
        <source>Display Rate</source>
        <translation>显示帧率</translation>
    </message>
</context>
<context>
    <name>YVSCollectionWidget</name>
    <message>
        <location filename="../YVSCollectionWidget.cpp" line="56"/>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <location filename="../YVSCollectionWidget.cpp" line="57"/>
        <source>Camera</source>
        <translation>相机</translation>
    </message>
    <message>
        <location filename="../YVSCollectionWidget.cpp" line="57"/>
        <source>Acquisition Rate</source>
        <translation>采集帧率</translation>
    </message>
    <message>
        <location filename="../YVSCollectionWidget.cpp" line="57"/>
        <source>Image Number</source>
        <translation>图像数</translation>
    </message>
    <message>
        <location filename="../YVSCollectionWidget.cpp" line="57"/>
        <source>Bandwidth</source>
        <translation>带宽</translation>
    </message>
    <message>
        <location filename="../YVSCollectionWidget.cpp" line="58"/>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <location filename="../YVSCollectionWidget.cpp" line="58"/>
        <source>Errors</source>
        <translation>错误</translation>
    </message>
    <message>
        <location filename="../YVSCollectionWidget.cpp" line="58"/>
        <source>Packets Lost</source>
        <translation>丢包数</translation>
    </message>
    <message>
        <location filename="../YVSCollectionWidget.cpp" line="59"/>
        <source>Packets Requested to Resend</source>
        <translation>请求重传包数</translation>
    </message>
    <message>
        <location filename="../YVSCollectionWidget.cpp" line="59"/>
        <source>Packets Resent</source>
        <translation>重传包数</translation>
    </message>
    <message>
        <location filename="../YVSCollectionWidget.cpp" line="59"/>
        <source>Display Rate</source>
        <translation>显示帧率</translation>
    </message>
</context>
<context>
    <name>YVSOperateCameraThread</name>
    <message>
        <location filename="../YVSOperatePresenter.cpp" line="19"/>
        <source>Connecting camera...</source>
        <translation>正在连接相机...</translation>
    </message>
    <message>
        <location filename="../YVSOperatePresenter.cpp" line="20"/>
        <source>Disconnecting camera...</source>
        <translation>正在断开相机...</translation>
    </message>
    <message>
        <location filename="../YVSOperatePresenter.cpp" line="21"/>
        <source>Start Grabbing...</source>
        <translation>正在开始采集...</translation>
    </message>
    <message>
        <location filename="../YVSOperatePresenter.cpp" line="22"/>
        <source>Stop Grabbing...</source>
        <translation>正在停止采集...</translation>
    </message>
    <message>
        <location filename="../YVSOperatePresenter.cpp" line="66"/>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>YVSEmbeddedSelectedWidget</name>
    <message>
        <source>Timestamp</source>
        <translation>时间戳</translation>
    </message>
    <message>
        <source>Gain</source>
        <translation>增益</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>曝光</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>White Balance</source>
        <translation>白平衡</translation>
    </message>
    <message>
        <source>FrameCounter</source>
        <translation>帧计数</translation>
    </message>
    <message>
        <source>ExtTriggerCount</source>
        <translation>外触发计数</translation>
    </message>
    <message>
        <source>Line Input/Output</source>
        <translation>线路输入/输出</translation>
    </message>
    <message>
        <source>ROI</source>
        <translation>ROI</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
</context>
</TS>
