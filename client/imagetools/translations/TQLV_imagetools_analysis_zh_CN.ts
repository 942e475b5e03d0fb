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
        <location filename="../YVSHistogramWidget.cpp" line="36"/>
        <source>Histogram</source>
        <translation>直方图</translation>
    </message>
    <message>
        <location filename="../YVSHistogramWidget.cpp" line="37"/>
        <source>ROI</source>
        <translation>ROI</translation>
    </message>
</context>
<context>
    <name>YVSRecordModeWidget</name>
    <message>
        <location filename="../YVSRecordModeWidget.cpp" line="41"/>
        <source>Continuous Capture</source>
        <translation>连续抓拍</translation>
    </message>
    <message>
        <location filename="../YVSRecordModeWidget.cpp" line="41"/>
        <source>Record</source>
        <translation>录像</translation>
    </message>
</context>
<context>
    <name>YVSRecordingTipWidget</name>
    <message>
        <location filename="../YVSRecordingTipWidget.cpp" line="62"/>
        <source>Recording</source>
        <translation>录像中</translation>
    </message>
    <message>
        <location filename="../YVSRecordingTipWidget.cpp" line="62"/>
        <source>Capturing</source>
        <translation>抓拍中</translation>
    </message>
</context>
</TS>
