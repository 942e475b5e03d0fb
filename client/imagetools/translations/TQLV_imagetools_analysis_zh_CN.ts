<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QLUTDrawWidget</name>
    <message>
        <location filename="../QLUTDrawWidget.cpp"/>
        <source>LUT Operating...</source>
        <translation>LUT 操作中...</translation>
    </message>
    <message>
        <location filename="../QLUTDrawWidget.cpp"/>
        <source>Loading from camera completed.</source>
        <translation>从相机加载完成。</translation>
    </message>
    <message>
        <location filename="../QLUTDrawWidget.cpp"/>
        <source>Failed to load from camera.</source>
        <translation>从相机加载失败。</translation>
    </message>
    <message>
        <location filename="../QLUTDrawWidget.cpp"/>
        <source>Applied to camera successfully.</source>
        <translation>已成功应用到相机。</translation>
    </message>
    <message>
        <location filename="../QLUTDrawWidget.cpp"/>
        <source>Failed to apply to camera.</source>
        <translation>应用到相机失败。</translation>
    </message>
    <message>
        <location filename="../QLUTDrawWidget.cpp"/>
        <source>Index</source>
        <translation>索引</translation>
    </message>
    <message>
        <location filename="../QLUTDrawWidget.cpp"/>
        <source>Value</source>
        <translation>值</translation>
    </message>
    <message>
        <location filename="../QLUTDrawWidget.cpp"/>
        <source>Open txt File</source>
        <translation>打开 txt 文件</translation>
    </message>
    <message>
        <location filename="../QLUTDrawWidget.cpp"/>
        <source>txt Files (*.txt)</source>
        <translation>txt 文件 (*.txt)</translation>
    </message>
    <message>
        <location filename="../QLUTDrawWidget.cpp"/>
        <source>Failed to import file. Incorrect file format.</source>
        <translation>导入文件失败，文件格式不正确。</translation>
    </message>
    <message>
        <location filename="../QLUTDrawWidget.cpp"/>
        <source>Importing from file completed.</source>
        <translation>从文件导入完成。</translation>
    </message>
    <message>
        <location filename="../QLUTDrawWidget.cpp"/>
        <source>Save as txt File</source>
        <translation>另存为 txt 文件</translation>
    </message>
    <message>
        <location filename="../QLUTDrawWidget.cpp"/>
        <source>txt File (*.txt)</source>
        <translation>txt 文件 (*.txt)</translation>
    </message>
    <message>
        <location filename="../QLUTDrawWidget.cpp"/>
        <source>File opreation failed, possable storage disk is full.</source>
        <translation>文件操作失败，存储磁盘可能已满。</translation>
    </message>
    <message>
        <location filename="../QLUTDrawWidget.cpp"/>
        <source>Exporting to file completed.</source>
        <translation>导出到文件完成。</translation>
    </message>
</context>
<context>
    <name>YVSHistogramWidget</name>
    <message>
        <location filename="../YVSHistogramWidget.cpp"/>
        <source>The file cannot be written: the disk is read-only.</source>
        <translation>无法写入文件：磁盘为只读。</translation>
    </message>
    <message>
        <location filename="../YVSHistogramWidget.cpp"/>
        <source>No write permission for the file or its folder.</source>
        <translation>没有该文件或其文件夹的写入权限。</translation>
    </message>
    <message>
        <location filename="../YVSHistogramWidget.cpp"/>
        <source>Histogram</source>
        <translation>直方图</translation>
    </message>
    <message>
        <location filename="../YVSHistogramWidget.cpp"/>
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <location filename="../YVSHistogramWidget.cpp"/>
        <source>Min</source>
        <translation>最小值</translation>
    </message>
    <message>
        <location filename="../YVSHistogramWidget.cpp"/>
        <source>Max</source>
        <translation>最大值</translation>
    </message>
    <message>
        <location filename="../YVSHistogramWidget.cpp"/>
        <source>Mean</source>
        <translation>平均值</translation>
    </message>
    <message>
        <location filename="../YVSHistogramWidget.cpp"/>
        <source>Std.Deviation</source>
        <translation>标准差</translation>
    </message>
    <message>
        <location filename="../YVSHistogramWidget.cpp"/>
        <source>View Mode</source>
        <translation>显示模式</translation>
    </message>
    <message>
        <location filename="../YVSHistogramWidget.cpp"/>
        <source>Axis X</source>
        <translation>X轴</translation>
    </message>
    <message>
        <location filename="../YVSHistogramWidget.cpp"/>
        <source>Line Axis</source>
        <translation>行坐标</translation>
    </message>
    <message>
        <location filename="../YVSHistogramWidget.cpp"/>
        <source>Column Axis</source>
        <translation>列坐标</translation>
    </message>
    <message>
        <location filename="../YVSHistogramWidget.cpp"/>
        <source>ROI</source>
        <translation>ROI</translation>
    </message>
    <message>
        <location filename="../YVSHistogramWidget.cpp"/>
        <source>Logarithmic Scale</source>
        <translation>对数刻度</translation>
    </message>
    <message>
        <location filename="../YVSHistogramWidget.cpp"/>
        <source>Restore X</source>
        <translation>还原X轴</translation>
    </message>
    <message>
        <location filename="../YVSHistogramWidget.cpp"/>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <location filename="../YVSHistogramWidget.cpp"/>
        <source>Location</source>
        <translation>位置</translation>
    </message>
    <message>
        <location filename="../YVSHistogramWidget.cpp"/>
        <source>Range:%1 to %2</source>
        <translation>范围:%1 到 %2</translation>
    </message>
    <message>
        <location filename="../YVSHistogramWidget.cpp"/>
        <source>Exported.</source>
        <translation>导出成功。</translation>
    </message>
</context>
<context>
    <name>YVSRecordModeWidget</name>
    <message>
        <location filename="../YVSRecordModeWidget.cpp"/>
        <source>Continuous Capture</source>
        <translation>连续采集</translation>
    </message>
    <message>
        <location filename="../YVSRecordModeWidget.cpp"/>
        <source>Record</source>
        <translation>录像</translation>
    </message>
</context>
<context>
    <name>YVSRecordingTipWidget</name>
    <message>
        <location filename="../YVSRecordingTipWidget.cpp"/>
        <source>Recording Infomations</source>
        <translation>录像信息</translation>
    </message>
    <message>
        <location filename="../YVSRecordingTipWidget.cpp"/>
        <source>Capturing Infomations</source>
        <translation>采集信息</translation>
    </message>
    <message>
        <location filename="../YVSRecordingTipWidget.cpp"/>
        <source>Pictures</source>
        <translation>张</translation>
    </message>
    <message>
        <location filename="../YVSRecordingTipWidget.cpp"/>
        <source>Buffer Usage</source>
        <translation>缓存使用率</translation>
    </message>
    <message>
        <location filename="../YVSRecordingTipWidget.cpp"/>
        <source>Frame Processed</source>
        <translation>已处理帧</translation>
    </message>
    <message>
        <location filename="../YVSRecordingTipWidget.cpp"/>
        <source>Frame Dropped</source>
        <translation>丢弃帧</translation>
    </message>
    <message>
        <location filename="../YVSRecordingTipWidget.cpp"/>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <location filename="../YVSRecordingTipWidget.cpp"/>
        <source>%1</source>
        <translation>%1</translation>
    </message>
</context>
<context>
    <name>YVSHistogramSubWidget</name>
    <message>
        <location filename="../YVSHistogramSubWidget.cpp"/>
        <source>Restore Histogram Window</source>
        <translation>还原直方图窗口</translation>
    </message>
</context>
</TS>
