<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QRenderManager</name>
    <message>
        <source>GDI rendering engine initialization failed.</source>
        <translation>GDI渲染引擎初始化失败。</translation>
    </message>
    <message>
        <source>Stop acquisition and change the rendering engine to GDI in View -&gt; Rendering Engine.</source>
        <translation>请停止采集，并在“视图 -&gt; 渲染引擎”中将渲染引擎切换为GDI。</translation>
    </message>
    <message>
        <source>D3D rendering engine initialization failed.</source>
        <translation>D3D渲染引擎初始化失败。</translation>
    </message>
</context>
</TS>
