// Device file access through the standard FileAccessControl features, in
// chunks of the device's transfer buffer. Progress is kept in atomics so that
// another thread can poll it while a transfer blocks its caller.
#include "CamHandle_p.h"
#include "VirtualCamera.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// One file operation of a transfer: what to set before executing it.
struct Operation {
    // Also tells run() which entry to execute last; the settings below it are applied first.
    const char* name = nullptr; // FileOperationSelector entry
    const char* openMode = nullptr;
    // Negative means leave the feature alone: Open and Close set neither.
    int64_t offset = -1, length = -1;
    const uint8_t* writeData = nullptr; // into FileAccessBuffer first
    uint8_t* readData = nullptr; // from FileAccessBuffer after
};

// Carries what stays the same over one transfer. chunk is zero until openFile() has worked it out,
// and run() sizes its buffers by it.
struct Transfer {
    CamHandle* h;
    const char* file;
    int64_t chunk = 0;
};

// The caller chooses what an absent node means: YV_E_SUPPORT for a feature the transfer cannot do
// without, YV_OK for one that may be missing.
int setEnum(CamHandle* h, const char* node, const char* value, int missing)
{
    int code = YV_OK;
    ArvGcNode* n = camNode(h, node, &code);
    if (!n || !ARV_IS_GC_ENUMERATION(n))
        return missing;
    GError* error = nullptr;
    arv_gc_enumeration_set_string_value(ARV_GC_ENUMERATION(n), value, &error);
    return camErrorCode(&error);
}

int setInt(CamHandle* h, const char* node, int64_t value)
{
    int code = YV_OK;
    ArvGcNode* n = camNode(h, node, &code);
    if (!n || !ARV_IS_GC_INTEGER(n))
        return YV_E_SUPPORT;
    GError* error = nullptr;
    arv_gc_integer_set_value(ARV_GC_INTEGER(n), value, &error);
    return camErrorCode(&error);
}

// The value of an integer node, or -1 when the device has none.
int64_t intValue(CamHandle* h, const char* node)
{
    int code = YV_OK;
    ArvGcNode* n = camNode(h, node, &code);
    if (!n || !ARV_IS_GC_INTEGER(n))
        return -1;
    GError* error = nullptr;
    gint64 v = arv_gc_integer_get_value(ARV_GC_INTEGER(n), &error);
    return camErrorCode(&error) == YV_OK ? v : -1;
}

// Null when the device has no such register. openFile() checks this once before the first
// operation, so a transfer stops there on a device without file access.
ArvGcRegister* transferBuffer(CamHandle* h)
{
    int code = YV_OK;
    ArvGcNode* n = camNode(h, "FileAccessBuffer", &code);
    return (n && ARV_IS_GC_REGISTER(n)) ? ARV_GC_REGISTER(n) : nullptr;
}

// Runs one operation under the device lock, so that no other thread's node
// access comes between its settings and its result. *done gets
// FileOperationResult (bytes read or written).
int run(const Transfer& t, const Operation& op, int64_t* done)
{
    CamHandle* h = t.h;
    std::lock_guard<std::recursive_mutex> lock(h->mutex);
    // Checked for each operation, because the lock is free between chunks and the handle may be
    // closed in that time.
    if (!h->device)
        return YV_E_CALLORDER;
    // An entry the selector does not know means that the device has no such file, which is told
    // apart from a device without file access at all.
    int code = setEnum(h, "FileSelector", t.file, YV_E_SUPPORT);
    if (code == YV_E_GC_OUT_OF_RANGE)
        return YV_E_FILE_NOT_FOUND;
    if (code != YV_OK)
        return code;
    // A device without FileOpenMode is accepted; one that has it but refuses the mode is not.
    if (op.openMode && (code = setEnum(h, "FileOpenMode", op.openMode, YV_OK)) != YV_OK)
        return code;
    if (op.offset >= 0 && (code = setInt(h, "FileAccessOffset", op.offset)) != YV_OK)
        return code;
    if (op.length >= 0 && (code = setInt(h, "FileAccessLength", op.length)) != YV_OK)
        return code;
    GError* error = nullptr;
    ArvGcRegister* buffer = transferBuffer(h);
    if (op.writeData) {
        // The whole register, so that devices that take only full writes do too.
        std::vector<uint8_t> full(size_t(t.chunk), 0);
        // Copies just the payload; the rest of the block stays zero. With a chunk of 1024 and 452
        // bytes left, 572 zeros follow the data.
        std::copy(op.writeData, op.writeData + op.length, full.begin());
        arv_gc_register_set(buffer, full.data(), full.size(), &error);
        if ((code = camErrorCode(&error)) != YV_OK)
            return code;
    }
    if ((code = setEnum(h, "FileOperationSelector", op.name, YV_E_SUPPORT)) != YV_OK)
        return code;
    ArvGcNode* execute = camNode(h, "FileOperationExecute", &code);
    if (!execute || !ARV_IS_GC_COMMAND(execute))
        return YV_E_SUPPORT;
    arv_gc_command_execute(ARV_GC_COMMAND(execute), &error);
    if ((code = camErrorCode(&error)) != YV_OK)
        return code;
    // Comes after the command and before its status and result are read, so that those reads
    // follow the virtual camera's handling of it.
    if (h->virtualCamera)
        h->virtualCamera->onCommand("FileOperationExecute");

    ArvGcNode* status = camNode(h, "FileOperationStatus", &code);
    // A device without a status node is taken at its word once the command succeeded. With one,
    // anything but "Success" is a refusal.
    if (status && ARV_IS_GC_ENUMERATION(status)) {
        const char* s = arv_gc_enumeration_get_string_value(ARV_GC_ENUMERATION(status), &error);
        if ((code = camErrorCode(&error)) != YV_OK)
            return code;
        if (!s || std::string(s) != "Success")
            return YV_E_FILE_REFUSED;
    }
    *done = intValue(h, "FileOperationResult");
    // done is -1 when the result cannot be read; the caller then sees no bytes, and the buffer is
    // not fetched.
    if (op.readData && *done > 0) {
        std::vector<uint8_t> full(size_t(t.chunk), 0);
        arv_gc_register_get(buffer, full.data(), full.size(), &error);
        if ((code = camErrorCode(&error)) != YV_OK)
            return code;
        // Limited to the chunk, so a device that reports more than it was asked for cannot overrun
        // readData. The caller still sees the reported count and rejects it.
        std::copy(full.begin(), full.begin() + std::min<int64_t>(*done, t.chunk), op.readData);
    }
    return YV_OK;
}

// Opens the device file; on success the caller must close it.
int openFile(Transfer& t, const char* mode)
{
    {
        std::lock_guard<std::recursive_mutex> lock(t.h->mutex);
        if (!t.h->device)
            return YV_E_CALLORDER;
        ArvGcRegister* buffer = transferBuffer(t.h);
        if (!buffer)
            return YV_E_SUPPORT;
        GError* error = nullptr;
        // The chunk is the smaller of the buffer register and the largest FileAccessLength: a
        // register of 4096 bytes with a maximum of 1024 gives 1024. If the maximum is missing,
        // unreadable or not positive, the register's length stands.
        int64_t size = int64_t(arv_gc_register_get_length(buffer, &error));
        int code = camErrorCode(&error);
        if (code != YV_OK)
            return code;
        int found = YV_OK;
        ArvGcNode* length = camNode(t.h, "FileAccessLength", &found);
        if (length && ARV_IS_GC_INTEGER(length)) {
            gint64 max = arv_gc_integer_get_max(ARV_GC_INTEGER(length), &error);
            if (camErrorCode(&error) == YV_OK && max > 0)
                size = std::min<int64_t>(size, max);
        }
        if (size <= 0)
            return YV_E_SUPPORT;
        t.chunk = size;
    }
    Operation open;
    open.name = "Open";
    open.openMode = mode;
    int64_t done = 0;
    return run(t, open, &done);
}

// Goes through run() like the rest, so it selects the file again and reports a refusal by the
// device.
int closeFile(const Transfer& t)
{
    Operation close;
    close.name = "Close";
    int64_t done = 0;
    return run(t, close, &done);
}

// Claims the handle's one transfer slot and resets its progress.
struct TransferCall {
    CamRef h;
    // Declared after h and thus released before it, so the mutex is unlocked while h still refers
    // to the handle that owns it.
    std::unique_lock<std::mutex> slot;
    int code = YV_OK;

    TransferCall(void* handle, const YV_CC_FILE_ACCESS* rec)
    {
        h = camLookup(handle);
        if (!h || !rec || !rec->pUserFileName || !*rec->pUserFileName || !rec->pDevFileName || !*rec->pDevFileName) {
            code = YV_E_HANDLE;
            return;
        }
        // Tries instead of waiting: a second transfer on the handle is refused at once with
        // YV_E_BUSY. The slot is held until the whole call ends, and progress is reset only after
        // it is won, so a refused call leaves the running transfer's figures alone.
        slot = std::unique_lock<std::mutex>(h->fileMutex, std::try_to_lock);
        if (!slot.owns_lock()) {
            code = YV_E_BUSY;
            return;
        }
        h->fileTotal = 0;
        h->fileCompleted = 0;
        std::lock_guard<std::recursive_mutex> lock(h->mutex);
        if (!h->device)
            code = YV_E_CALLORDER;
    }
};

// With a known size of 2500 and a chunk of 1024 it asks for 1024, 1024 and 452 bytes. Without a
// size it asks for full chunks, and a short or empty read ends the file.
int readToLocal(Transfer& t, std::FILE* out)
{
    CamHandle* h = t.h;
    int code = openFile(t, "Read");
    if (code != YV_OK)
        return code;
    const int64_t total = intValue(h, "FileSize"); // -1: read until the device gives less
    h->fileTotal = std::max<int64_t>(total, 0);
    std::vector<uint8_t> chunk(size_t(t.chunk));
    int64_t offset = 0;
    while (code == YV_OK && (total < 0 || offset < total)) {
        Operation read;
        read.name = "Read";
        read.offset = offset;
        read.length = total < 0 ? t.chunk : std::min(t.chunk, total - offset);
        read.readData = chunk.data();
        int64_t done = 0;
        if ((code = run(t, read, &done)) != YV_OK)
            break;
        // Checked before the data is used, since a count above the request would write bytes to
        // the local file that were not read.
        if (done > read.length) {
            code = YV_E_PROTOCOL;
            break;
        }
        if (done <= 0) {
            // Without a size the end is an empty read; with one it is too early.
            code = total < 0 ? YV_OK : YV_E_FILE_SHORT;
            break;
        }
        if (std::fwrite(chunk.data(), 1, size_t(done), out) != size_t(done)) {
            code = YV_E_FILE_IO;
            break;
        }
        // Advances by what came, not by what was asked, so with a known size a short read is
        // simply continued from there.
        offset += done;
        h->fileCompleted = offset;
        if (total < 0 && done < read.length)
            break;
    }
    // The end is known only now; until here the total was 0 and a poller saw no progress.
    if (total < 0 && code == YV_OK)
        h->fileTotal = offset;
    // Runs after a failed loop too, or the file would stay open on the device. The first error is
    // the one reported.
    const int closed = closeFile(t);
    return code != YV_OK ? code : closed;
}

// Stricter than reading: a chunk the device takes only in part ends the transfer with
// YV_E_FILE_SHORT. An empty local file still opens and closes the device file, with no write
// between.
int writeFromLocal(Transfer& t, std::FILE* in, int64_t total)
{
    CamHandle* h = t.h;
    int code = openFile(t, "Write");
    if (code != YV_OK)
        return code;
    h->fileTotal = total;
    std::vector<uint8_t> chunk(size_t(t.chunk));
    int64_t offset = 0;
    while (offset < total) {
        Operation write;
        write.name = "Write";
        write.offset = offset;
        write.length = std::min(t.chunk, total - offset);
        // The size was measured beforehand, so fewer bytes mean a read error or a file that shrank
        // meanwhile.
        if (std::fread(chunk.data(), 1, size_t(write.length), in) != size_t(write.length)) {
            code = YV_E_FILE_IO;
            break;
        }
        write.writeData = chunk.data();
        int64_t done = 0;
        if ((code = run(t, write, &done)) != YV_OK)
            break;
        if (done > write.length) {
            code = YV_E_PROTOCOL;
            break;
        }
        // A count of -1 must not move the offset back; it falls under the short-write check below.
        if (done > 0)
            offset += done;
        h->fileCompleted = offset;
        if (done < write.length) {
            code = YV_E_FILE_SHORT;
            break;
        }
    }
    // The device may check the whole file when it closes.
    const int closed = closeFile(t);
    return code != YV_OK ? code : closed;
}

} // namespace

extern "C" {

// The slot is won before the local file is opened, so a call refused as busy or for bad arguments
// leaves an existing file as it is.
int YV_CC_FileAccessRead(void* handle, YV_CC_FILE_ACCESS* pstFileAccess)
{
    TransferCall call(handle, pstFileAccess);
    if (call.code != YV_OK)
        return call.code;
    Transfer t{call.h, pstFileAccess->pDevFileName};
    std::FILE* out = std::fopen(pstFileAccess->pUserFileName, "wb");
    if (!out)
        return YV_E_FILE_IO;
    int code = readToLocal(t, out);
    // Closing flushes what is still buffered, so a full disk may show up only here. An earlier
    // error is kept.
    if (std::fclose(out) != 0 && code == YV_OK)
        code = YV_E_FILE_IO;
    // A partial copy is not left behind as if it were the file.
    if (code != YV_OK)
        std::remove(pstFileAccess->pUserFileName);
    return code;
}

int YV_CC_FileAccessWrite(void* handle, YV_CC_FILE_ACCESS* pstFileAccess)
{
    TransferCall call(handle, pstFileAccess);
    if (call.code != YV_OK)
        return call.code;
    Transfer t{call.h, pstFileAccess->pDevFileName};
    std::FILE* in = std::fopen(pstFileAccess->pUserFileName, "rb");
    // YV_E_FILE_NOT_FOUND can thus mean the local file here, or the device's file when run()
    // returns it.
    if (!in)
        return errno == ENOENT ? YV_E_FILE_NOT_FOUND : YV_E_FILE_IO;
    int64_t total = -1;
    if (std::fseek(in, 0, SEEK_END) == 0)
        total = std::ftell(in);
    int code = (total < 0 || std::fseek(in, 0, SEEK_SET) != 0) ? YV_E_FILE_IO : writeFromLocal(t, in, total);
    std::fclose(in);
    return code;
}

// Takes neither the transfer slot nor the device lock, so it does not wait for a running transfer.
int YV_CC_GetFileAccessProgress(void* handle, YV_CC_FILE_ACCESS_PROGRESS* pstProgress)
{
    const CamRef h = camLookup(handle);
    if (!h || !pstProgress)
        return YV_E_HANDLE;
    // Two separate counters: keep the pair consistent for the reader.
    const int64_t total = h->fileTotal;
    // A transfer may move on between the two loads: a total of 0 read first and 4096 bytes
    // completed after it are reported as 0 of 0.
    const int64_t completed = h->fileCompleted;
    pstProgress->nTotal = total;
    pstProgress->nCompleted = std::min(completed, total);
    return YV_OK;
}

} // extern "C"
