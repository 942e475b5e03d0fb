<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>Log</source>
        <translation>日志</translation>
    </message>
    <message>
        <source>NIC Information</source>
        <translation>网卡信息</translation>
    </message>
    <message>
        <source>Network Card</source>
        <translation>网卡</translation>
    </message>
    <message>
        <source>Computer and System Information</source>
        <translation>计算机及系统信息</translation>
    </message>
    <message>
        <source>USB Controller Information</source>
        <translation>USB控制器信息</translation>
    </message>
    <message>
        <source>System Information</source>
        <translation>系统信息</translation>
    </message>
    <message>
        <source>Environment Variable</source>
        <translation>环境变量</translation>
    </message>
    <message>
        <source>Driver Status</source>
        <translation>驱动状态</translation>
    </message>
    <message>
        <source>Cameras Information</source>
        <translation>相机信息</translation>
    </message>
    <message>
        <source>Cameras</source>
        <translation>相机</translation>
    </message>
    <message>
        <source>Devices Information</source>
        <translation>设备信息</translation>
    </message>
    <message>
        <source>Select Save Path</source>
        <translation>选择保存路径</translation>
    </message>
    <message>
        <source>Installed</source>
        <translation>已安装</translation>
    </message>
    <message>
        <source>Uninstalled</source>
        <translation>未安装</translation>
    </message>
    <message>
        <source>Parameter Information</source>
        <translation>参数信息</translation>
    </message>
    <message>
        <source>Parameter not obtained: failed to open device</source>
        <translation>未获取参数：打开设备失败</translation>
    </message>
    <message>
        <source>Acquisition failed</source>
        <translation>获取失败</translation>
    </message>
    <message>
        <source>Unknow</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>On</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Network Card Name            </source>
        <translation>网卡名称            </translation>
    </message>
    <message>
        <source>Network Card Driver version  </source>
        <translation>网卡驱动版本        </translation>
    </message>
    <message>
        <source>Transmit Buffer              </source>
        <translation>发送缓冲区          </translation>
    </message>
    <message>
        <source>Jumbo Frame                  </source>
        <translation>巨帧                </translation>
    </message>
    <message>
        <source>Network Link Speed           </source>
        <translation>网络链路速度        </translation>
    </message>
    <message>
        <source>Network Usage                </source>
        <translation>网络利用率          </translation>
    </message>
    <message>
        <source>Driver Name     </source>
        <translation>驱动名称  </translation>
    </message>
    <message>
        <source>Driver Provider </source>
        <translation>驱动提供商</translation>
    </message>
    <message>
        <source>Driver Date     </source>
        <translation>驱动日期  </translation>
    </message>
    <message>
        <source>Driver Version  </source>
        <translation>驱动版本  </translation>
    </message>
    <message>
        <source>System              </source>
        <translation>系统        </translation>
    </message>
    <message>
        <source>CPU Name            </source>
        <translation>CPU名称     </translation>
    </message>
    <message>
        <source>Number of CPU Cores </source>
        <translation>CPU核心数   </translation>
    </message>
    <message>
        <source>Total Memory        </source>
        <translation>总内存      </translation>
    </message>
    <message>
        <source>Available Memory    </source>
        <translation>可用内存    </translation>
    </message>
    <message>
        <source>Power               </source>
        <translation>电源        </translation>
    </message>
    <message>
        <source>GigE Driver </source>
        <translation>GigE驱动</translation>
    </message>
    <message>
        <source>U3V Driver  </source>
        <translation>U3V驱动 </translation>
    </message>
    <message>
        <source>    Network Card IP  </source>
        <translation>    网卡IP    </translation>
    </message>
    <message>
        <source>    Device IP        </source>
        <translation>    设备IP    </translation>
    </message>
    <message>
        <source>    Model Name       </source>
        <translation>    型号名称  </translation>
    </message>
    <message>
        <source>    Serial Number    </source>
        <translation>    序列号    </translation>
    </message>
    <message>
        <source>    Firmware Version </source>
        <translation>    固件版本  </translation>
    </message>
    <message>
        <source>    GUID             </source>
        <translation>    GUID      </translation>
    </message>
    <message>
        <source>    USB Port Type    </source>
        <translation>    USB端口类型</translation>
    </message>
    <message>
        <source>    GEV SCPD                   </source>
        <translation>    GEV SCPD            </translation>
    </message>
    <message>
        <source>    GEV SCPS Packet Size       </source>
        <translation>    GEV SCPS包大小      </translation>
    </message>
    <message>
        <source>    Device Link Speed          </source>
        <translation>    设备链路速度        </translation>
    </message>
    <message>
        <source>    GEV PAUSE Frame Reception  </source>
        <translation>    GEV PAUSE帧接收     </translation>
    </message>
    <message>
        <source>    Trigger Mode               </source>
        <translation>    触发模式            </translation>
    </message>
    <message>
        <source>    Trigger Selector           </source>
        <translation>    触发选择            </translation>
    </message>
    <message>
        <source>    Trigger Source             </source>
        <translation>    触发源              </translation>
    </message>
    <message>
        <source>    Line Selector              </source>
        <translation>    线路选择            </translation>
    </message>
    <message>
        <source>    Line Debouncer Time        </source>
        <translation>    线路去抖时间        </translation>
    </message>
    <message>
        <source>    Pixel Format               </source>
        <translation>    像素格式            </translation>
    </message>
</context>
<context>
    <name>YVSExportDeviceInfoThread</name>
    <message>
        <source>Export Succeeded.</source>
        <translation>导出成功。</translation>
    </message>
</context>
</TS>
