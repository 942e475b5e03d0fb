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
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Recording/Capturing</source>
        <translation>录像/抓图</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>网络</translation>
    </message>
    <message>
        <source>Buffer</source>
        <translation>缓存</translation>
    </message>
    <message>
        <source>Resend Packet</source>
        <translation>重传包</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>快捷键</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>录像</translation>
    </message>
    <message>
        <location filename="../QOptionsWidget.cpp" line="69"/>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
</context>
<context>
    <name>YVSActionCommandWidget</name>
    <message>
        <source>Failed to send action command. A scheduled command needs the benchmark camera open, to read its time stamp.</source>
        <translation>发送动作命令失败。定时命令需要打开基准相机以读取其时间戳。</translation>
    </message>
    <message>
        <source>Failed to send action command. The time stamp of the benchmark camera could not be read.</source>
        <translation>发送动作命令失败。无法读取基准相机的时间戳。</translation>
    </message>
    <message>
        <source>Failed to send action command. The keys and the mask must be hexadecimal numbers of up to 8 digits.</source>
        <translation>发送动作命令失败。密钥和掩码必须是最多 8 位的十六进制数。</translation>
    </message>
    <message>
        <source>Failed to send action command. No network interface is ticked.</source>
        <translation>发送动作命令失败。未勾选任何网卡。</translation>
    </message>
    <message>
        <source>Failed to send action command. The network interface %1 has no IPv4 address.</source>
        <translation>发送动作命令失败。网络接口 %1 没有 IPv4 地址。</translation>
    </message>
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
<context>
    <name>QGeneralCfgWidget</name>
    <message>
        <source>User Level</source>
        <translation>用户级别</translation>
    </message>
    <message>
        <source>Beginner</source>
        <translation>初级</translation>
    </message>
    <message>
        <source>Expert</source>
        <translation>专家</translation>
    </message>
    <message>
        <source>Guru</source>
        <translation>大师</translation>
    </message>
    <message>
        <source>Application Options</source>
        <translation>应用选项</translation>
    </message>
    <message>
        <source>Camera List Auto-Refresh</source>
        <translation>相机列表自动刷新</translation>
    </message>
    <message>
        <source>*Camera Link camera doesn't support device list auto-refreshing.</source>
        <translation>*Camera Link 相机不支持设备列表自动刷新。</translation>
    </message>
    <message>
        <source>Character Encoding Type</source>
        <translation>字符编码类型</translation>
    </message>
    <message>
        <source>Local Encoding Type</source>
        <translation>本地编码类型</translation>
    </message>
    <message>
        <source>cti Default Path</source>
        <translation>cti 默认路径</translation>
    </message>
    <message>
        <source>Default Path</source>
        <translation>默认路径</translation>
    </message>
    <message>
        <source>Use cti Path</source>
        <translation>使用 cti 路径</translation>
    </message>
    <message>
        <source>The Software will load cti file from default path once you start the Software.</source>
        <translation>软件启动时将从默认路径加载 cti 文件。</translation>
    </message>
    <message>
        <source>Please set the cti default path.</source>
        <translation>请设置 cti 默认路径。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>QNetworkCfg</name>
    <message>
        <source>Automatic Network Detection</source>
        <translation>自动网络检测</translation>
    </message>
    <message>
        <source>Enable setting the PacketSize value automatically according to the network when the camera is connected.</source>
        <translation>连接相机时根据网络自动设置 PacketSize 值。</translation>
    </message>
    <message>
        <source>Adaptive Drop Frame</source>
        <translation>自适应丢帧</translation>
    </message>
    <message>
        <source>Enable dropping frame and adding one to the error number in the status bar automatically if packet loss occurs during the transmission of one frame.</source>
        <translation>一帧传输中发生丢包时自动丢弃该帧，并在状态栏的错误数上加一。</translation>
    </message>
    <message>
        <source>Packet Loss Prompt</source>
        <translation>丢包提示</translation>
    </message>
    <message>
        <source>If enabled, a prompt will pop up when excessive packet losses occur.</source>
        <translation>启用后，丢包过多时将弹出提示。</translation>
    </message>
</context>
<context>
    <name>QBufferCfg</name>
    <message>
        <source>Buffers for Getting Stream</source>
        <translation>取流缓存数</translation>
    </message>
    <message>
        <source>Buffers</source>
        <translation>个</translation>
    </message>
    <message>
        <source>Increasing the buffer count can make streaming more tolerant to missing frame,but at the expense of using more memory and increasing latency.</source>
        <translation>增加缓存数可使取流更能容忍丢帧，但会占用更多内存并增加延时。</translation>
    </message>
    <message>
        <source>Buffers for Capture and Recording</source>
        <translation>抓图和录像缓存数</translation>
    </message>
    <message>
        <source>Increasing the buffers can avoid dropping frame under high frame rate and get as many images as possible during capture and recording, which will cost more memory.</source>
        <translation>增加缓存可避免高帧率下丢帧，在抓图和录像时获得尽可能多的图像，但会占用更多内存。</translation>
    </message>
</context>
<context>
    <name>YVSReTransmitCfg</name>
    <message>
        <source>Resend Packet</source>
        <translation>重传包</translation>
    </message>
    <message>
        <source>Max. Packet Resending Percent(%)</source>
        <translation>最大重传包比例(%)</translation>
    </message>
    <message>
        <source>Timeout Period (ms)</source>
        <translation>超时时间 (ms)</translation>
    </message>
</context>
<context>
    <name>QRecordingCfg</name>
    <message>
        <source>Select Directory</source>
        <translation>选择目录</translation>
    </message>
    <message>
        <source>Saving Path:</source>
        <translation>保存路径：</translation>
    </message>
    <message>
        <source>Auto Save</source>
        <translation>自动保存</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>录像</translation>
    </message>
    <message>
        <source>Video Format:</source>
        <translation>视频格式：</translation>
    </message>
    <message>
        <source>Video Quality:</source>
        <translation>视频质量：</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>普通</translation>
    </message>
    <message>
        <source>Better</source>
        <translation>较好</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>最好</translation>
    </message>
    <message>
        <source>Playback Speed:</source>
        <translation>回放速度：</translation>
    </message>
    <message>
        <source>Original Frame Rate</source>
        <translation>原始帧率</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Video Naming Rule:</source>
        <translation>视频命名规则：</translation>
    </message>
    <message>
        <source>Date and Time</source>
        <translation>日期和时间</translation>
    </message>
    <message>
        <source>Increasing No.</source>
        <translation>递增编号</translation>
    </message>
    <message>
        <source>Time Stamp</source>
        <translation>时间戳</translation>
    </message>
    <message>
        <source>Capturing</source>
        <translation>抓图</translation>
    </message>
    <message>
        <source>Picture Format:</source>
        <translation>图片格式：</translation>
    </message>
    <message>
        <source>Image Quality:</source>
        <translation>图像质量：</translation>
    </message>
    <message>
        <source>File Naming Rule:</source>
        <translation>文件命名规则：</translation>
    </message>
    <message>
        <source>Continuous Capture</source>
        <translation>连续抓图</translation>
    </message>
    <message>
        <source>Capture by Frame</source>
        <translation>按帧抓图</translation>
    </message>
    <message>
        <source>Capture by Time</source>
        <translation>按时间抓图</translation>
    </message>
    <message>
        <source>Capture Every</source>
        <translation>每隔</translation>
    </message>
    <message>
        <source>Frame(s)</source>
        <translation>帧</translation>
    </message>
    <message>
        <source>Frame(s) </source>
        <translation>帧 </translation>
    </message>
    <message>
        <source>Stop Capturing after</source>
        <translation>停止抓图于</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Minute(s)</source>
        <translation>分钟</translation>
    </message>
    <message>
        <source>Hour(s)</source>
        <translation>小时</translation>
    </message>
    <message>
        <source> </source>
        <translation> </translation>
    </message>
    <message>
        <source>  </source>
        <translation>  </translation>
    </message>
    <message>
        <source>Example:  </source>
        <translation>示例：  </translation>
    </message>
    <message>
        <source>The saving path in Recording tab doesn't exist. Please reselect saving path.</source>
        <translation>录像页的保存路径不存在，请重新选择保存路径。</translation>
    </message>
    <message>
        <source>The interval for capturing pictures should not be larger than the total capture duration.</source>
        <translation>抓图间隔不应大于抓图总时长。</translation>
    </message>
    <message>
        <source>Custom playback speed cannot be empty.</source>
        <translation>自定义回放速度不能为空。</translation>
    </message>
</context>
<context>
    <name>QShortcutKeyCfg</name>
    <message>
        <source>Connect/Disconnect</source>
        <translation>连接/断开</translation>
    </message>
    <message>
        <source>Start/Stop Acquisition</source>
        <translation>开始/停止采集</translation>
    </message>
    <message>
        <source>Start/Stop Live View</source>
        <translation>开始/停止预览</translation>
    </message>
    <message>
        <source>Capture Picture</source>
        <translation>抓图</translation>
    </message>
    <message>
        <source>Recording/Continuous Capture</source>
        <translation>录像/连续抓图</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Zoom out</source>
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
        <source>Conflicted with the existing shortcut</source>
        <translation>与已有快捷键冲突</translation>
    </message>
    <message>
        <source>Unsupported shortcut</source>
        <translation>不支持的快捷键</translation>
    </message>
    <message>
        <source>The shortcut has been regedited.</source>
        <translation>该快捷键已被注册。</translation>
    </message>
    <message>
        <source>*Press keys at the same time to set the shortcut. The shortcut can be canceled by</source>
        <translation>*同时按下按键设置快捷键，按 Delete 键</translation>
    </message>
    <message>
        <source> pressing Delete.</source>
        <translation> 可取消快捷键。</translation>
    </message>
    <message>
        <source>Respond in Priority</source>
        <translation>优先响应</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>恢复默认</translation>
    </message>
    <message>
        <source>There are contain unsupported or conflicting shortcuts. Please reset the shortcuts.</source>
        <translation>存在不支持或冲突的快捷键，请重新设置快捷键。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
</context>
</TS>
