// The virtual camera's device files, served through the FileAccessControl
// registers: the three user sets (as UserSetSave stores them) and a free
// user data file. Data passes through the 1 KiB transfer buffer.
#include "VirtualCamera.h"

#include <algorithm>

namespace {

enum : uint32_t {
    R_FILE_SELECTOR = 0x1400,
    R_FILE_OPERATION = 0x1404,
    R_FILE_OPEN_MODE = 0x1408,
    R_FILE_OFFSET = 0x140C,
    R_FILE_LENGTH = 0x1410,
    R_FILE_STATUS = 0x1418,
    R_FILE_RESULT = 0x141C,
    R_FILE_SIZE = 0x1420,
    R_FILE_BUFFER = 0x3000,
};
const uint32_t kBufferSize = 1024;
const uint32_t kUserDataFile = 3;
const uint32_t kFileCount = 4;
const size_t kUserDataCapacity = 16384;

enum : uint32_t { OP_OPEN = 0, OP_CLOSE = 1, OP_READ = 2, OP_WRITE = 3 };
enum : uint32_t { MODE_READ = 0, MODE_WRITE = 1 };
enum : uint32_t { STATUS_SUCCESS = 0, STATUS_FAILURE = 1 };

} // namespace

const std::vector<uint8_t>& VirtualCamera::fileContent(uint32_t file) const
{
    if (file == kUserDataFile)
        return m_userData;
    // A set never saved holds the factory values, as UserSetLoad finds it.
    return m_userSets[file + 1].empty() ? m_userSets[0] : m_userSets[file + 1];
}

size_t VirtualCamera::fileCapacity(uint32_t file) const
{
    return file == kUserDataFile ? kUserDataCapacity : m_userSets[0].size();
}

void VirtualCamera::publishFileSizes()
{
    for (uint32_t f = 0; f < kFileCount; ++f) {
        const bool writing = m_openFile == int(f) && m_openMode == MODE_WRITE;
        setReg(R_FILE_SIZE + 4 * f, uint32_t(writing ? m_fileStage.size() : fileContent(f).size()));
    }
}

void VirtualCamera::runFileOperation()
{
    const uint32_t file = reg(R_FILE_SELECTOR), op = reg(R_FILE_OPERATION);
    const uint32_t offset = reg(R_FILE_OFFSET), length = std::min(reg(R_FILE_LENGTH), kBufferSize);
    std::lock_guard<std::mutex> lock(m_mutex);
    bool ok = false;
    uint32_t result = 0;
    const bool isOpen = m_openFile >= 0 && uint32_t(m_openFile) == file;
    if (file >= kFileCount) {
        ok = false;
    } else if (op == OP_OPEN) {
        // One open file at a time, read or write; opening again drops an
        // unfinished write, so that a caller that went away blocks nobody.
        const uint32_t mode = reg(R_FILE_OPEN_MODE);
        ok = mode == MODE_READ || mode == MODE_WRITE;
        if (ok) {
            m_openFile = int(file);
            m_openMode = mode;
            m_fileStage.clear();
        }
    } else if (op == OP_CLOSE) {
        ok = isOpen;
        if (ok && m_openMode == MODE_WRITE) {
            // A user set must be whole to replace the stored one.
            if (file == kUserDataFile)
                m_userData = m_fileStage;
            else if ((ok = m_fileStage.size() == m_userSets[0].size()))
                m_userSets[file + 1] = m_fileStage;
        }
        if (isOpen)
            m_openFile = -1;
        m_fileStage.clear();
    } else if (op == OP_READ && isOpen && m_openMode == MODE_READ) {
        const std::vector<uint8_t>& content = fileContent(file);
        ok = offset <= content.size();
        if (ok) {
            result = uint32_t(std::min<size_t>(length, content.size() - offset));
            arv_fake_camera_write_memory(m_fake, R_FILE_BUFFER, result, content.data() + offset);
        }
    } else if (op == OP_WRITE && isOpen && m_openMode == MODE_WRITE) {
        // What does not fit the file's room is not taken: a short write.
        const size_t room = fileCapacity(file);
        ok = offset <= m_fileStage.size();
        if (ok) {
            result = uint32_t(offset < room ? std::min<size_t>(length, room - offset) : 0);
            if (m_fileStage.size() < offset + result)
                m_fileStage.resize(offset + result);
            arv_fake_camera_read_memory(m_fake, R_FILE_BUFFER, result, m_fileStage.data() + offset);
        }
    }
    setReg(R_FILE_RESULT, result);
    setReg(R_FILE_STATUS, ok ? STATUS_SUCCESS : STATUS_FAILURE);
    publishFileSizes();
}
