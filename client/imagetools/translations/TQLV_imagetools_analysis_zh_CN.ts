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
        <source>Recommended Value:</source>
        <translation>推荐值:</translation>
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
