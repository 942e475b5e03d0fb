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
</TS>
