<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>YVSMainFeatureWidget</name>
    <message>
        <location filename="../YVSMainFeatureWidget.cpp" line="84"/>
        <source>Features</source>
        <translation>属性</translation>
    </message>
</context>
</TS>
