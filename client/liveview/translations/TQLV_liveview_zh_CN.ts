<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QEmbededdedImgInfoWidget</name>
    <message>
        <location filename="../QEmbededdedImgInfoWidget.cpp" line="+53"/>
        <source>Embedded Information</source>
        <translation>嵌入信息</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Camera</source>
        <translation>相机</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Timestamp</source>
        <translation>时间戳</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Gain</source>
        <translation>增益</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Exposure</source>
        <translation>曝光</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Brightness</source>
        <translation>亮度</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>WhiteBalance</source>
        <translation>白平衡</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>FrameCounter</source>
        <translation>帧计数</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>ExtTriggerCount</source>
        <translation>外触发计数</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>LineInputOutput</source>
        <translation>线路输入输出</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>ROIPosition</source>
        <translation>ROI位置</translation>
    </message>
</context>
<context>
    <name>QPrevStatusBar</name>
    <message>
        <location filename="../QPrevStatusBar.cpp" line="+76"/>
        <source>Line Rate: --Hz</source>
        <translation>行频: --Hz</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Acquisition Rate: --fps</source>
        <translation>采集帧率: --fps</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Image Number: --</source>
        <translation>图像数: --</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>BW: --</source>
        <translation>带宽: --</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Resolution: --</source>
        <translation>分辨率: --</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Errors: --</source>
        <translation>错误: --</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Lost Packet: --</source>
        <translation>丢包: --</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Packets Requested to Resend: --</source>
        <translation>请求重传包数: --</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Packets Resent: --</source>
        <translation>重传包数: --</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Display Rate: --</source>
        <translation>显示帧率: --</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Location: --,--</source>
        <translation>位置: --,--</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Zoom: --%</source>
        <translation>缩放: --%</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Temperature: --</source>
        <translation>温度: --</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Current Frames / Total Frames: -- / --</source>
        <translation>当前帧 / 总帧数: -- / --</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Image Number: %1</source>
        <translation>图像数: %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Current Frames / Total Frames: %1 / %2</source>
        <translation>当前帧 / 总帧数: %1 / %2</translation>
    </message>
</context>
<context>
    <name>QPreviewWidget</name>
    <message>
        <location filename="../QPreviewWidget.cpp" line="+652"/>
        <source>local file</source>
        <translation>本地文件</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Please initialize the rendering library before setting the display region.</source>
        <translation>设置显示区域前请先初始化渲染库。</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Setting display region failed.(FR_LastError: %1)</source>
        <translation>设置显示区域失败。(FR_LastError: %1)</translation>
    </message>
    <message>
        <location line="+94"/>
        <source>NO VIDEO</source>
        <translation>无视频</translation>
    </message>
</context>
<context>
    <name>QRenderToolBar</name>
    <message>
        <location filename="../QRenderToolBar.cpp" line="+76"/>
        <source>ToolBar</source>
        <translation>工具栏</translation>
    </message>
    <message>
        <location line="+138"/>
        <location line="+369"/>
        <source>Stop Acquisition</source>
        <translation>停止采集</translation>
    </message>
    <message>
        <location line="-369"/>
        <location line="+369"/>
        <source>Start Acquisition</source>
        <translation>开始采集</translation>
    </message>
    <message>
        <location line="-359"/>
        <location line="+360"/>
        <source>Stop Live View</source>
        <translation>停止实时显示</translation>
    </message>
    <message>
        <location line="-360"/>
        <location line="+360"/>
        <source>Start Live View</source>
        <translation>开始实时显示</translation>
    </message>
    <message>
        <location line="-346"/>
        <source>Stop Recording</source>
        <translation>停止录像</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Start Recording</source>
        <translation>开始录像</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Stop Capturing</source>
        <translation>停止抓拍</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Continuous Capture</source>
        <translation>连续抓拍</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Change Capture Mode</source>
        <translation>切换抓拍模式</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Change Record Mode</source>
        <translation>切换录像模式</translation>
    </message>
    <message>
        <location line="+37"/>
        <location line="+328"/>
        <source>Hide Cross Line</source>
        <translation>隐藏十字线</translation>
    </message>
    <message>
        <location line="-328"/>
        <location line="+328"/>
        <source>Show Cross Line</source>
        <translation>显示十字线</translation>
    </message>
    <message>
        <location line="-315"/>
        <location line="+317"/>
        <source>Hide Grid</source>
        <translation>隐藏网格</translation>
    </message>
    <message>
        <location line="-317"/>
        <location line="+317"/>
        <source>Show Grid</source>
        <translation>显示网格</translation>
    </message>
    <message>
        <location line="-279"/>
        <location line="+262"/>
        <source>Zoom Out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <location line="-260"/>
        <location line="+257"/>
        <source>Zoom In</source>
        <translation>放大</translation>
    </message>
    <message>
        <location line="-237"/>
        <location line="+243"/>
        <source>Fit To Window</source>
        <translation>适应窗口</translation>
    </message>
    <message>
        <location line="-242"/>
        <location line="+243"/>
        <source>Actual Size</source>
        <translation>实际尺寸</translation>
    </message>
    <message>
        <location line="-11"/>
        <source>Capture and Save</source>
        <translation>抓拍并保存</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Cross Line Configurator</source>
        <translation>十字线配置</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Grid Configurator</source>
        <translation>网格配置</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Histogram</source>
        <translation>直方图</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Sharpness Indicator</source>
        <translation>清晰度指示</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>RGB Export</source>
        <translation>RGB导出</translation>
    </message>
</context>
<context>
    <name>QRenderWidget</name>
    <message>
        <location filename="../QRenderWidget_readouts.cpp" line="+128"/>
        <source>Zoom: --%</source>
        <translation>缩放: --%</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Too many lost packets</source>
        <translation>丢包过多</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Errors: %1</source>
        <translation>错误: %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Packets Lost: %1</source>
        <translation>丢包数: %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Packets Requested to Resend: %1</source>
        <translation>请求重传包数: %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Packets Resent: %1</source>
        <translation>重传包数: %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Line Rate: </source>
        <translation>行频: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Acquisition Rate: </source>
        <translation>采集帧率: </translation>
    </message>
    <message>
        <location line="+0"/>
        <location line="+16"/>
        <source>fps</source>
        <translation>fps</translation>
    </message>
    <message>
        <location line="-14"/>
        <source>BW: </source>
        <translation>带宽: </translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Mbps</source>
        <translation>Mbps</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Display Rate: </source>
        <translation>显示帧率: </translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Temperature: </source>
        <translation>温度: </translation>
    </message>
    <message>
        <location line="+51"/>
        <source>Location: %1, %2</source>
        <translation>位置: %1, %2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Location: --, --</source>
        <translation>位置: --, --</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Zoom: %1%</source>
        <translation>缩放: %1%</translation>
    </message>
    <message>
        <location line="+39"/>
        <location line="+1"/>
        <source>Resolution: --</source>
        <translation>分辨率: --</translation>
    </message>
</context>
<context>
    <name>QStatusItemSelectWidget</name>
    <message>
        <location filename="../QStatusItemSelectWidget.cpp" line="+62"/>
        <source>Line Rate</source>
        <translation>行频</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Acquisition Rate</source>
        <translation>采集帧率</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Image Number</source>
        <translation>图像数</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Bandwidth</source>
        <translation>带宽</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Errors</source>
        <translation>错误</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Packets Lost</source>
        <translation>丢包数</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Packets Requested to Resend</source>
        <translation>请求重传包数</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Packets Resent</source>
        <translation>重传包数</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Display Rate</source>
        <translation>显示帧率</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Location</source>
        <translation>位置</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>RGB</source>
        <translation>RGB</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>YUV</source>
        <translation>YUV</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Zoom</source>
        <translation>缩放</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Temperature</source>
        <translation>温度</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Current Frames / Total Frames</source>
        <translation>当前帧 / 总帧数</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>All</source>
        <translation>全部</translation>
    </message>
</context>
<context>
    <name>YVSCollectionSelectedWidget</name>
    <message>
        <location filename="../YVSCollectionSelectedWidget.cpp" line="+19"/>
        <source>Acquisition Rate</source>
        <translation>采集帧率</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Image Number</source>
        <translation>图像数</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Bandwidth</source>
        <translation>带宽</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Errors</source>
        <translation>错误</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Packets Lost</source>
        <translation>丢包数</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Packets Requested to Resend</source>
        <translation>请求重传包数</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Packets Resent</source>
        <translation>重传包数</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Display Rate</source>
        <translation>显示帧率</translation>
    </message>
</context>
<context>
    <name>YVSCollectionWidget</name>
    <message>
        <location filename="../YVSCollectionWidget.cpp" line="+56"/>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Camera</source>
        <translation>相机</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Acquisition Rate</source>
        <translation>采集帧率</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Image Number</source>
        <translation>图像数</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Bandwidth</source>
        <translation>带宽</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Errors</source>
        <translation>错误</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Packets Lost</source>
        <translation>丢包数</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Packets Requested to Resend</source>
        <translation>请求重传包数</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Packets Resent</source>
        <translation>重传包数</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Display Rate</source>
        <translation>显示帧率</translation>
    </message>
</context>
<context>
    <name>YVSMultiFrameSelectWidget</name>
    <message>
        <location filename="../YVSMultiFrameSelectWidget.cpp" line="+27"/>
        <source>1-Window</source>
        <translation>单画面</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>4-Window</source>
        <translation>四画面</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>9-Window</source>
        <translation>九画面</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
</context>
<context>
    <name>YVSMultiRenderWidget</name>
    <message>
        <location filename="../YVSMultiRenderWidget.cpp" line="+71"/>
        <location line="+382"/>
        <source>NO CAMERA</source>
        <translation>无相机</translation>
    </message>
    <message>
        <location line="-326"/>
        <source>For CameraLink cameras, acquisition and live view are not supported. And you cannot associate the CameraLink cameras with the display window. To acquire streams and view live view, you should have installed third-party image capture card.</source>
        <translation>CameraLink 相机不支持采集和实时预览，也不能与显示窗口关联。如需采集图像流和实时预览，请安装第三方图像采集卡。</translation>
    </message>
    <message>
        <location filename="../YVSMultiRenderWidget_interaction.cpp" line="+287"/>
        <location line="+7"/>
        <source>Clear Image</source>
        <translation>清除图像</translation>
    </message>
    <message>
        <location line="-6"/>
        <location line="+15"/>
        <source>Open Image</source>
        <translation>打开图像</translation>
    </message>
    <message>
        <location line="-14"/>
        <location line="+22"/>
        <source>Full Screen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <location line="-4"/>
        <source>Exit Full Screen</source>
        <translation>退出全屏</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Local File</source>
        <translation>本地文件</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Files</source>
        <translation>文件</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Select Local File</source>
        <translation>选择本地文件</translation>
    </message>
</context>
<context>
    <name>YVSOperateCameraThread</name>
    <message>
        <location filename="../YVSOperatePresenter.cpp" line="+19"/>
        <source>Connecting camera...</source>
        <translation>正在连接相机...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Disconnecting camera...</source>
        <translation>正在断开相机...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Start Grabbing...</source>
        <translation>正在开始采集...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Stop Grabbing...</source>
        <translation>正在停止采集...</translation>
    </message>
    <message>
        <location line="+44"/>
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
<context>
    <name>YVSCustomRenderLayout</name>
    <message>
        <source>Split</source>
        <translation>拆分</translation>
    </message>
    <message>
        <source>Merge</source>
        <translation>合并</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Window Division: </source>
        <translation>画面分割：</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Custom Division</source>
        <translation>自定义分割</translation>
    </message>
    <message>
        <source>Division Name: </source>
        <translation>分割名称：</translation>
    </message>
    <message>
        <source>The name is null or it already exist.</source>
        <translation>名称为空或已存在。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>YVSRenderWidget</name>
    <message>
        <source>Zoom In</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>Fit to Window</source>
        <translation>适应窗口</translation>
    </message>
    <message>
        <source>Actual Size</source>
        <translation>实际大小</translation>
    </message>
    <message>
        <source>Rotate Left</source>
        <translation>向左旋转</translation>
    </message>
    <message>
        <source>Rotate Right</source>
        <translation>向右旋转</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>Exit Full Screen</source>
        <translation>退出全屏</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
</TS>
