<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QLocalRawCfg</name>
    <message>
        <source>Edit File Information</source>
        <translation>编辑文件信息</translation>
    </message>
    <message>
        <source>File Type:</source>
        <translation>文件类型:</translation>
    </message>
    <message>
        <source>Frame Rate:</source>
        <translation>帧率:</translation>
    </message>
    <message>
        <source>Enter the frame rate.</source>
        <translation>请输入帧率。</translation>
    </message>
    <message>
        <source>Frame Width:</source>
        <translation>帧宽度:</translation>
    </message>
    <message>
        <source>*Please enter the frame Width</source>
        <translation>*请输入帧宽度</translation>
    </message>
    <message>
        <source>Frame Height:</source>
        <translation>帧高度:</translation>
    </message>
    <message>
        <source>*Please enter the frame Height</source>
        <translation>*请输入帧高度</translation>
    </message>
    <message>
        <source>Pixel Type:</source>
        <translation>像素格式:</translation>
    </message>
    <message>
        <source>The original file name does not conform to the rules,please modify the file information </source>
        <translation>原文件名不符合命名规则，请修改文件信息</translation>
    </message>
    <message>
        <source> image</source>
        <translation> 图像</translation>
    </message>
    <message>
        <source> video</source>
        <translation> 视频</translation>
    </message>
    <message>
        <source>Range:%1 to %2</source>
        <translation>范围:%1 到 %2</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
</TS>
