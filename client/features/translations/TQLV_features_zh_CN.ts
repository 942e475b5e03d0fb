<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>YVSAWBWidget</name>
    <message>
        <location filename="../YVSAWBWidget.cpp"/>
        <source>White Balance Settings</source>
        <translation>白平衡设置</translation>
    </message>
    <message>
        <location filename="../YVSAWBWidget.cpp"/>
        <source>Before</source>
        <translation>优化前</translation>
    </message>
    <message>
        <location filename="../YVSAWBWidget.cpp"/>
        <source>After</source>
        <translation>优化后</translation>
    </message>
    <message>
        <location filename="../YVSAWBWidget.cpp"/>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <location filename="../YVSAWBWidget.cpp"/>
        <source>Select the white area of the origin image as ROI before optimization to improve optimization result. If there&apos;s no white area, place a white object in front of the camera.</source>
        <translation>优化前请在原图中框选白色区域作为ROI，以改善优化效果。如果没有白色区域，请在相机前放置一个白色物体。</translation>
    </message>
    <message>
        <location filename="../YVSAWBWidget.cpp"/>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <location filename="../YVSAWBWidget.cpp"/>
        <source>Never show this again.</source>
        <translation>不再显示</translation>
    </message>
    <message>
        <location filename="../YVSAWBWidget.cpp"/>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
    <message>
        <location filename="../YVSAWBWidget.cpp"/>
        <source>Capture</source>
        <translation>抓取</translation>
    </message>
    <message>
        <location filename="../YVSAWBWidget.cpp"/>
        <source>ROI</source>
        <translation>ROI</translation>
    </message>
    <message>
        <location filename="../YVSAWBWidget.cpp"/>
        <source>Recommended Value:</source>
        <translation>推荐值:</translation>
    </message>
    <message>
        <location filename="../YVSAWBWidget.cpp"/>
        <source>Optimize</source>
        <translation>优化</translation>
    </message>
    <message>
        <location filename="../YVSAWBWidget.cpp"/>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <location filename="../YVSAWBWidget.cpp"/>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <location filename="../YVSAWBWidget.cpp"/>
        <source>The white balance of the captured image is not optimized.</source>
        <translation>抓取的图像尚未进行白平衡优化。</translation>
    </message>
    <message>
        <location filename="../YVSAWBWidget.cpp"/>
        <source> R:%1  G:%2  B:%3 </source>
        <translation> R:%1  G:%2  B:%3 </translation>
    </message>
</context>
<context>
    <name>QIntegerParamSetCtrl</name>
    <message>
        <location filename="../QIntegerParamSetCtrl.cpp" line="+48"/>
        <source>Range:%1 to %2</source>
        <translation>范围:%1 到 %2</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <location filename="../QPropertyLineEdit.cpp" line="+128"/>
        <source>Length Limit: %1</source>
        <translation>长度限制: %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Range: %1 to %2</source>
        <translation>范围: %1 到 %2</translation>
    </message>
</context>
<context>
    <name>QPropertyLineEdit</name>
    <message>
        <location line="+3"/>
        <source>Range: %1 to %2</source>
        <translation>范围: %1 到 %2</translation>
    </message>
</context>
<context>
    <name>YVSCommonFeature</name>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Frame Rate Enable</source>
        <translation>帧率使能</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Frame Rate (fps)</source>
        <translation>帧率(fps)</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Resulting Frame Rate (fps)</source>
        <translation>实际帧率(fps)</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Exposure Auto</source>
        <translation>自动曝光</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Exposure Time</source>
        <translation>曝光时间</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Gain Auto</source>
        <translation>自动增益</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Gain</source>
        <translation>增益</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Gamma Enable</source>
        <translation>Gamma使能</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Gamma Selector</source>
        <translation>Gamma选择</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Gamma</source>
        <translation>Gamma</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Sharpness Enable</source>
        <translation>锐度使能</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Sharpness</source>
        <translation>锐度</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Brightness</source>
        <translation>亮度</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Hue Enable</source>
        <translation>色调使能</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Hue</source>
        <translation>色调</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Saturation Enable</source>
        <translation>饱和度使能</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Saturation</source>
        <translation>饱和度</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Basic Features</source>
        <translation>基本属性</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>White Balance</source>
        <translation>白平衡</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Bayer</source>
        <translation>Bayer</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Interpolation Method</source>
        <translation>插值方法</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Embedded Information</source>
        <translation>嵌入信息</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Chunk Mode Active</source>
        <translation>使能Chunk模式</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Timestamp</source>
        <translation>时间戳</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Frame Number</source>
        <translation>帧号</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Triggering Number</source>
        <translation>触发计数</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Line Input/Output</source>
        <translation>线路输入/输出</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>ROI</source>
        <translation>ROI</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Balance White Auto</source>
        <translation>自动白平衡</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Balance Ratio Selector</source>
        <translation>白平衡比例选择</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Balance Ratio</source>
        <translation>白平衡比例</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Transport Layer Control</source>
        <translation>传输层控制</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>GEV SCPS Packet Size(B)</source>
        <translation>网络包大小(B)</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>GEV SCPD</source>
        <translation>包间延时</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Quick</source>
        <translation>快速</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Balance</source>
        <translation>均衡</translation>
    </message>
    <message>
        <location filename="../YVSCommonFeature.cpp"/>
        <source>Optimal</source>
        <translation>最优</translation>
    </message>
</context>
<context>
    <name>YVSFeatureDrawWidget</name>
    <message>
        <location filename="../YVSFeatureDrawWidget.cpp" line="+61"/>
        <source>ReDraw</source>
        <translation>重画</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
</context>
<context>
    <name>YVSFeatureTree</name>
    <message>
        <source>Add to Favorites</source>
        <translation>添加到收藏夹</translation>
    </message>
    <message>
        <source>Remove from Favorites</source>
        <translation>从收藏夹移除</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>全部移除</translation>
    </message>
    <message>
        <source>User Level:</source>
        <translation>用户级别:</translation>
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
        <source>Feature Description</source>
        <translation>属性描述</translation>
    </message>
    <message>
        <source>Setting features...</source>
        <translation>正在设置属性...</translation>
    </message>
    <message>
        <source>Updating features...</source>
        <translation>正在更新属性...</translation>
    </message>
    <message>
        <source>Failed to set the feature value.</source>
        <translation>设置属性值失败。</translation>
    </message>
    <message>
        <source>Node &apos;%1&apos;:failed to save value &apos;%2&apos;. %3</source>
        <translation>节点 &apos;%1&apos;:保存值 &apos;%2&apos; 失败。%3</translation>
    </message>
    <message>
        <source>Node &apos;%1&apos;: Failed to execute Node. %2</source>
        <translation>节点 &apos;%1&apos;:执行节点失败。%2</translation>
    </message>
    <message>
        <source>The camera is about to reboot. Reconnect the
camera later.</source>
        <translation>相机即将重启。请稍后
重新连接相机。</translation>
    </message>
    <message>
        <source>Recommended value: %1</source>
        <translation>推荐值: %1</translation>
    </message>
    <message>
        <source>Thread is running.</source>
        <translation>线程正在运行。</translation>
    </message>
    <message>
        <source>Save Features</source>
        <translation>保存属性</translation>
    </message>
    <message>
        <source>Load Features</source>
        <translation>加载属性</translation>
    </message>
    <message>
        <source>Feature Stream</source>
        <translation>属性流文件</translation>
    </message>
    <message>
        <source>Saving Features...</source>
        <translation>正在保存属性...</translation>
    </message>
    <message>
        <source>Parsing file...</source>
        <translation>正在解析文件...</translation>
    </message>
    <message>
        <source>Loading Features...</source>
        <translation>正在加载属性...</translation>
    </message>
    <message>
        <source>Save features succeed.</source>
        <translation>保存属性成功。</translation>
    </message>
    <message>
        <source>Failed to save features.</source>
        <translation>保存属性失败。</translation>
    </message>
    <message>
        <source>Loading features completed.</source>
        <translation>加载属性完成。</translation>
    </message>
    <message>
        <source>Failed to load features.</source>
        <translation>加载属性失败。</translation>
    </message>
    <message>
        <source>Failed to load features,</source>
        <translation>加载属性失败，</translation>
    </message>
    <message>
        <source>The camera refused these features: %1</source>
        <translation>相机拒绝了以下属性：%1</translation>
    </message>
    <message>
        <source>no device.</source>
        <translation>无设备。</translation>
    </message>
    <message>
        <source>file error.</source>
        <translation>文件错误。</translation>
    </message>
    <message>
        <source>xml error.</source>
        <translation>XML 错误。</translation>
    </message>
    <message>
        <source>The file version is different width application.</source>
        <translation>文件版本与应用程序版本不同。</translation>
    </message>
    <message>
        <source>incompatible.</source>
        <translation>不兼容。</translation>
    </message>
    <message>
        <source>param error.</source>
        <translation>参数错误。</translation>
    </message>
</context>
<context>
    <name>YVSImgProcessingFeature</name>
    <message>
        <location filename="../YVSImgProcessingFeature.cpp" line="+38"/>
        <source>ROI</source>
        <translation>ROI</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Draw ROI</source>
        <translation>绘制ROI</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Draw OffsetX</source>
        <translation>绘制水平偏移</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Draw OffsetY</source>
        <translation>绘制垂直偏移</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Draw Width</source>
        <translation>绘制宽度</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Draw Height</source>
        <translation>绘制高度</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Restore Max. ROI</source>
        <translation>恢复最大ROI</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>AOI</source>
        <translation>AOI</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Draw AOI</source>
        <translation>绘制AOI</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Restore Max. AOI</source>
        <translation>恢复最大AOI</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>HDR</source>
        <translation>HDR</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>CCM</source>
        <translation>CCM</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>CCM Enable</source>
        <translation>CCM使能</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>LUT</source>
        <translation>LUT</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>LUT Line Type</source>
        <translation>LUT曲线类型</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Gamma</source>
        <translation>伽马</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Contrast</source>
        <translation>对比度</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Lum</source>
        <translation>亮度</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Load From Camera</source>
        <translation>从相机加载</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Apply to Camera</source>
        <translation>应用到相机</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Import from File</source>
        <translation>从文件导入</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Export to file</source>
        <translation>导出到文件</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fold Line</source>
        <translation>折线</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Curve</source>
        <translation>曲线</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Free Line</source>
        <translation>自由线</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Adaptive</source>
        <translation>自适应</translation>
    </message>
</context>
<context>
    <name>YVSFeatureWidget</name>
    <message>
        <source>Feature Tree</source>
        <translation>属性树</translation>
    </message>
    <message>
        <source>Common Features</source>
        <translation>常用属性</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>触发</translation>
    </message>
    <message>
        <source>Image Processing</source>
        <translation>图像处理</translation>
    </message>
    <message>
        <source>Please select a connected camera.</source>
        <translation>请选择一个已连接的相机。</translation>
    </message>
</context>
<context>
    <name>YVSFeatureToolBar</name>
    <message>
        <source>Langue</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>折叠</translation>
    </message>
    <message>
        <source>Expand</source>
        <translation>展开</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>FileAccess</source>
        <translation>文件访问</translation>
    </message>
    <message>
        <source>User Set Control</source>
        <translation>用户集控制</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
</context>
<context>
    <name>YVSPropertySpinBox</name>
    <message>
        <location filename="../YVSPropertySpinBox.cpp" line="+14"/>
        <source>Min:%1; Max:%2; Step Value:%3</source>
        <translation>最小值:%1; 最大值:%2; 步长:%3</translation>
    </message>
</context>
<context>
    <name>YVSFileAccessDialog</name>
    <message>
        <source>File Access</source>
        <translation>文件访问</translation>
    </message>
    <message>
        <source>Device Feature</source>
        <translation>设备文件</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Save File.</source>
        <translation>保存文件。</translation>
    </message>
    <message>
        <source>FileAccess File</source>
        <translation>文件访问文件</translation>
    </message>
    <message>
        <source>The file path is too long. Export failed.</source>
        <translation>文件路径过长，导出失败。</translation>
    </message>
    <message>
        <source>Select File.</source>
        <translation>选择文件。</translation>
    </message>
    <message>
        <source>Exported.</source>
        <translation>已导出。</translation>
    </message>
    <message>
        <source>Failed to export.</source>
        <translation>导出失败。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Imported.</source>
        <translation>已导入。</translation>
    </message>
    <message>
        <source>Failed to import.</source>
        <translation>导入失败。</translation>
    </message>
    <message>
        <source>Import Progress</source>
        <translation>导入进度</translation>
    </message>
    <message>
        <source>Export Progress</source>
        <translation>导出进度</translation>
    </message>
    <message>
        <source>%1/%2 bytes imported...</source>
        <translation>已导入 %1/%2 字节...</translation>
    </message>
    <message>
        <source>%1/%2 bytes exported...</source>
        <translation>已导出 %1/%2 字节...</translation>
    </message>
</context>
<context>
    <name>YVSFeatureSaveWidget</name>
    <message>
        <source>User Set Control</source>
        <translation>用户集控制</translation>
    </message>
    <message>
        <source>User Set 1</source>
        <translation>用户集1</translation>
    </message>
    <message>
        <source>User Set 2</source>
        <translation>用户集2</translation>
    </message>
    <message>
        <source>User Set 3</source>
        <translation>用户集3</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>重启</translation>
    </message>
    <message>
        <source>Current Features:</source>
        <translation>当前配置:</translation>
    </message>
    <message>
        <source>Save Settings</source>
        <translation>保存设置</translation>
    </message>
    <message>
        <source>Load Settings</source>
        <translation>加载设置</translation>
    </message>
    <message>
        <source>Start Settings</source>
        <translation>启动设置</translation>
    </message>
    <message>
        <source>Device Restart</source>
        <translation>设备重启</translation>
    </message>
    <message>
        <source>Setting ...</source>
        <translation>设置中 ...</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>user set1 saved.</source>
        <translation>用户集1已保存。</translation>
    </message>
    <message>
        <source>user set2 saved.</source>
        <translation>用户集2已保存。</translation>
    </message>
    <message>
        <source>user set3 saved.</source>
        <translation>用户集3已保存。</translation>
    </message>
    <message>
        <source>user default loaded.</source>
        <translation>默认用户集已加载。</translation>
    </message>
    <message>
        <source>user set1 loaded.</source>
        <translation>用户集1已加载。</translation>
    </message>
    <message>
        <source>user set2 loaded.</source>
        <translation>用户集2已加载。</translation>
    </message>
    <message>
        <source>user set3 loaded.</source>
        <translation>用户集3已加载。</translation>
    </message>
    <message>
        <source>Configuration suscceeded. The camera will load the default UserSet when it is rebooted.</source>
        <translation>配置成功。相机重启后将加载默认用户集。</translation>
    </message>
    <message>
        <source>Configuration suscceeded. The camera will load the UserSet1 when it is rebooted.</source>
        <translation>配置成功。相机重启后将加载用户集1。</translation>
    </message>
    <message>
        <source>Configuration suscceeded. The camera will load the UserSet2 when it is rebooted.</source>
        <translation>配置成功。相机重启后将加载用户集2。</translation>
    </message>
    <message>
        <source>Configuration suscceeded. The camera will load the UserSet3 when it is rebooted.</source>
        <translation>配置成功。相机重启后将加载用户集3。</translation>
    </message>
</context>
<context>
    <name>YVSTriggerFeature</name>
    <message>
        <source>Acquisition Control</source>
        <translation>采集控制</translation>
    </message>
    <message>
        <source>Auto Trigger Time(ms)</source>
        <translation>自动触发时间(ms)</translation>
    </message>
    <message>
        <source>Enable Auto Trigger</source>
        <translation>使能自动触发</translation>
    </message>
    <message>
        <source>Digital IO Control</source>
        <translation>数字 IO 控制</translation>
    </message>
</context>
<context>
    <name>YVSPropertyTreeModel</name>
    <message>
        <location filename="../YVSPropertyTreeModel.cpp"/>
        <source>Favorites</source>
        <translation>收藏夹</translation>
    </message>
</context>
</TS>
