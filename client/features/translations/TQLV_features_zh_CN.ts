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
