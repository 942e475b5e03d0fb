<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>YVSFeatureDiff</name>
    <message>
        <source>Feature Difference</source>
        <translation>属性差异</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>类别</translation>
    </message>
    <message>
        <source>Feature Name</source>
        <translation>属性名称</translation>
    </message>
    <message>
        <source>To-Be-Imported Value</source>
        <translation>待导入值</translation>
    </message>
    <message>
        <source>Current Value</source>
        <translation>当前值</translation>
    </message>
</context>
</TS>
