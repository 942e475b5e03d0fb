<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QAboutDlg</name>
    <message>
        <source>Standard Edition</source>
        <translation>标准版</translation>
    </message>
</context>
<context>
    <name>YVSBauderatesDlg</name>
    <message>
        <source>Bauderates:</source>
        <translation>波特率:</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Failed to set bauderates.</source>
        <translation>设置波特率失败。</translation>
    </message>
</context>
<context>
    <name>YVSRenameUserId</name>
    <message>
        <source>Device User&apos;s ID:</source>
        <translation>设备用户ID:</translation>
    </message>
</context>
<context>
    <name>YVSServiceControlWidget</name>
    <message>
        <source>Build-In Control</source>
        <translation>内置控制</translation>
    </message>
    <message>
        <source>Random Code</source>
        <translation>随机码</translation>
    </message>
    <message>
        <source>VERIFY</source>
        <translation>验证码</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Authentication failed.</source>
        <translation>验证失败。</translation>
    </message>
    <message>
        <source>Camera Filter</source>
        <translation>相机过滤</translation>
    </message>
    <message>
        <source>Lostpacket Ignore Number</source>
        <translation>丢包忽略数</translation>
    </message>
    <message>
        <source>Vendor Exclude</source>
        <translation>排除厂商</translation>
    </message>
    <message>
        <source>Vendor Include</source>
        <translation>包含厂商</translation>
    </message>
    <message>
        <source>Model  Exclude</source>
        <translation>排除型号</translation>
    </message>
    <message>
        <source>Model  Include</source>
        <translation>包含型号</translation>
    </message>
    <message>
        <source>Vendor</source>
        <translation>厂商</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>型号</translation>
    </message>
</context>
</TS>
