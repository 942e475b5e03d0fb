<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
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
    <name>YVSMainFeatureWidget</name>
    <message>
        <location filename="../YVSMainFeatureWidget.cpp" line="+84"/>
        <source>Features</source>
        <translation>属性</translation>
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
</TS>
