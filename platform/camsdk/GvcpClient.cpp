#include "GvcpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

const uint8_t kKey = 0x42;
const uint8_t kFlagAck = 0x01;
const uint16_t kDiscoveryCmd = 0x0002;
const uint16_t kDiscoveryAck = 0x0003;
const uint16_t kReadRegCmd = 0x0080;
const uint16_t kReadRegAck = 0x0081;
const int kRetries = 2;

std::atomic<uint16_t> g_requestId { 1 };

uint16_t be16(const uint8_t *p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t be32(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
void put16(uint8_t *p, uint16_t v) { p[0] = uint8_t(v >> 8); p[1] = uint8_t(v); }
void put32(uint8_t *p, uint32_t v) { p[0] = uint8_t(v >> 24); p[1] = uint8_t(v >> 16); p[2] = uint8_t(v >> 8); p[3] = uint8_t(v); }

uint16_t nextId()
{
    uint16_t id = g_requestId++;
    return id ? id : g_requestId++; // 0 is not a valid request id
}

sockaddr_in addressOf(uint32_t ip, uint16_t port)
{
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(ip);
    return a;
}

} // namespace

uint32_t GvcpClient::localAddressFor(uint32_t deviceIp)
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in dst = addressOf(deviceIp, kPort);
    uint32_t local = 0;
    // connect() on UDP sends nothing; it only picks the route.
    if (connect(fd, reinterpret_cast<sockaddr *>(&dst), sizeof dst) == 0) {
        sockaddr_in me {};
        socklen_t len = sizeof me;
        if (getsockname(fd, reinterpret_cast<sockaddr *>(&me), &len) == 0)
            local = ntohl(me.sin_addr.s_addr);
    }
    close(fd);
    return local;
}

bool GvcpClient::transact(uint32_t deviceIp, const uint8_t *cmd, size_t cmdLen, uint16_t ackCode,
                          uint8_t *ack, size_t ackCap, size_t *ackLen, unsigned int timeoutMs)
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in dst = addressOf(deviceIp, kPort);
    bool ok = false;
    const uint16_t id = be16(cmd + 6);
    for (int attempt = 0; attempt <= kRetries && !ok; ++attempt) {
        if (sendto(fd, cmd, cmdLen, 0, reinterpret_cast<sockaddr *>(&dst), sizeof dst) != ssize_t(cmdLen))
            break;
        pollfd p { fd, POLLIN, 0 };
        while (poll(&p, 1, int(timeoutMs)) > 0) {
            ssize_t n = recv(fd, ack, ackCap, 0);
            if (n >= 8 && be16(ack + 2) == ackCode && be16(ack + 6) == id) {
                ok = be16(ack) == 0; // status
                *ackLen = size_t(n);
                break;
            }
        }
        if (*ackLen)
            break;
    }
    close(fd);
    return ok;
}

bool GvcpClient::discover(uint32_t deviceIp, YV_CC_DEVICE_INFO *info, unsigned int timeoutMs)
{
    uint8_t cmd[8] = { kKey, kFlagAck, 0, 0, 0, 0, 0, 0 };
    put16(cmd + 2, kDiscoveryCmd);
    put16(cmd + 6, nextId());
    uint8_t ack[8 + 256] = {};
    size_t len = 0;
    if (!transact(deviceIp, cmd, sizeof cmd, kDiscoveryAck, ack, sizeof ack, &len, timeoutMs) || len < 8 + 248)
        return false;
    const uint8_t *d = ack + 8;
    info->nMajorVer = be16(d);
    info->nMinorVer = be16(d + 2);
    info->nMacAddrHigh = be16(d + 10);
    info->nMacAddrLow = be32(d + 12);
    YV_GIGE_DEVICE_INFO &g = info->SpecialInfo.stGigEInfo;
    g.nIpCfgOption = be32(d + 16);
    g.nCurrentIpCfg = be32(d + 20) & (YV_IP_CURRENT_STATIC | YV_IP_CURRENT_DHCP | YV_IP_CURRENT_LLA);
    g.nCurrentIp = be32(d + 36);
    g.nCurrentSubNetMask = be32(d + 52);
    g.nDefultGateWay = be32(d + 68);
    std::memcpy(g.chManufacturerName, d + 72, 32);
    std::memcpy(g.chModelName, d + 104, 32);
    std::memcpy(g.chDeviceVersion, d + 136, 32);
    std::memcpy(g.chManufacturerSpecificInfo, d + 168, 48);
    std::memcpy(g.chSerialNumber, d + 216, 16);
    std::memcpy(g.chUserDefinedName, d + 232, 16);
    return true;
}

bool GvcpClient::readRegister(uint32_t deviceIp, uint32_t address, uint32_t *value, unsigned int timeoutMs)
{
    uint8_t cmd[12] = { kKey, kFlagAck, 0, 0, 0, 4, 0, 0 };
    put16(cmd + 2, kReadRegCmd);
    put16(cmd + 6, nextId());
    put32(cmd + 8, address);
    uint8_t ack[64] = {};
    size_t len = 0;
    if (!transact(deviceIp, cmd, sizeof cmd, kReadRegAck, ack, sizeof ack, &len, timeoutMs) || len < 12)
        return false;
    *value = be32(ack + 8);
    return true;
}
