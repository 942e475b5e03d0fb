<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>NicConfiguratorMainWidget</name>
    <message>
        <source>NIC Configurator</source>
        <translation>网卡配置工具</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>NIC(s):</source>
        <translation>网卡:</translation>
    </message>
    <message>
        <source>Jumbo Frame</source>
        <translation>巨型帧</translation>
    </message>
    <message>
        <source>Receive Buffers</source>
        <translation>接收缓冲区</translation>
    </message>
    <message>
        <source>Transmit Buffers</source>
        <translation>传输缓冲区</translation>
    </message>
    <message>
        <source>NIC Properties</source>
        <translation>网卡属性</translation>
    </message>
    <message>
        <source>Internet Protocol Properties</source>
        <translation>IP 协议属性</translation>
    </message>
    <message>
        <source>Batch Settings</source>
        <translation>批量设置</translation>
    </message>
    <message>
        <source>Enables Jumbo Frame capability for TCP/IP
packets.In situations where large Frame
make up the majority of traffic and
additional latency can be tolerated,Jumbo
packets can reduce CPU usage and
improve wire efficiency.</source>
        <translation>为 TCP/IP 数据包启用巨型帧。
当大帧占据大部分流量且可以
容忍额外延迟时，巨型帧可以
降低 CPU 占用并提高传输效率。</translation>
    </message>
    <message>
        <source>Set the number of Received Buffers used
by the adapter when copying data to
memory.Increasing this value can enhance
receive performance,but also consumes
system memory.</source>
        <translation>设置网卡将数据复制到内存时
使用的接收缓冲区数量。增大
该值可以提高接收性能，但也会
占用更多系统内存。</translation>
    </message>
    <message>
        <source>Set the number of Transmit Buffers used
by the adapter when copying data to
memory.Increasing this value can
enhance transmission performance,but
also consumes system memory.</source>
        <translation>设置网卡将数据复制到内存时
使用的传输缓冲区数量。增大
该值可以提高传输性能，但也会
占用更多系统内存。</translation>
    </message>
    <message>
        <source>Check and edit NIC configuration.Some
options are set by the manufacture of the
NIC which are not available.</source>
        <translation>查看和编辑网卡配置。部分选项
由网卡制造商设定，无法修改。</translation>
    </message>
    <message>
        <source>Setting a valid IP is important to
have the NIC communicate with
the GigE camera. You can check
and edit it in Internet protocol
properties.</source>
        <translation>设置有效的 IP 地址是网卡与
GigE 相机通信的前提。您可以在
IP 协议属性中查看和编辑。</translation>
    </message>
    <message>
        <source>Allow setting(Jumbo Frame,Receive Buffers,Transmit Buffers) 
takes effect for all network adapters.</source>
        <translation>允许设置（巨型帧、接收缓冲区、传输缓冲区）
对所有网卡生效。</translation>
    </message>
    <message>
        <source>%1 SetRevBuffers:The value(%2) out of range[%3-%4].</source>
        <translation>%1 SetRevBuffers:数值(%2)超出范围[%3-%4]。</translation>
    </message>
    <message>
        <source>%1 SetTransBuffers:The value(%2) out of range[%3-%4].</source>
        <translation>%1 SetTransBuffers:数值(%2)超出范围[%3-%4]。</translation>
    </message>
</context>
</TS>
