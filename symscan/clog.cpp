/*
 * Holds the printable name of each CLog error code, the shared log settings and the library's
 * single log object. AddEntry filters a line by the static mask and hands it to the instance's
 * callback; the Errors overload first turns the code into its name.
 */
#include "clog.h"

#include <iterator>

namespace Symscan {

unsigned long CLog::m_ulLogMask = 0xFFFFFFFFul;
unsigned short CLog::m_usNrOfBytesPerLine = 16;

namespace {

// Indexed by code value, so the order must match the Errors enum exactly.
const char *const errorNames[] = {
    "Success",
    "NoDwarfInfo",
    "NotStatic",
    "NotFound",
    "SelectIPError",
    "SelectByUSBSNError",
    "OpenExError",
    "ExecCommandError",
    "ConnectError",
    "DownloadFileError",
    "UnknownFileformat",
    "CantOpenBinaryFile",
    "CantOpenReadElfTxt",
    "NoElfFile",
    "NoSvdFile",
    "NotImplemented",
    "GeneralError",
    "SerialPortCouldntOpen",
    "SerialPortCouldntOpen",
    "SerialPortCouldntSetupComm",
    "CouldntGetCommState",
    "CouldntSetCommState",
    "CouldntSetTimeout",
    "SerialPortCouldntWrite",
    "SerialPortWriteMismatch",
    "SerialPortWriteBadLen",
    "SerialPortClosed",
    "SerialPortCouldntRead",
    "WSAStartupFailed",
    "GetAddrInfoFailed",
    "CreateSocketFailed",
    "SocketConnectFailed",
    "SocketSendFailed",
    "SocketReceiveFailed",
    "SocketShutdownFailed",
    "USBOpenFailed",
    "USBWriteFailed",
    "USBReadFailed",
    "PCANInitFailed",
    "PCANWriteFailed",
    "PCANReadFailed",
    "SvdDeviceTooLarge",
    "NoStorage",
    "SplitDwarfInfo",
};

// Adding a code without a name, or a name without a code, fails to compile.
static_assert(std::size(errorNames) == CLog::SplitDwarfInfo + 1, "one name per code");

CLog logInstance;

} // namespace

void CLog::SetPrintCallback(PrintCallback callback)
{
    m_printCallback = callback;
}

void CLog::AddEntry(unsigned long mask, const char *text)
{
    // With no callback set, lines are dropped; the mask is static, so it filters every CLog object
    // alike.
    if ((mask & m_ulLogMask) != 0 && m_printCallback)
        m_printCallback(mask, text);
}

void CLog::AddEntry(unsigned long mask, Errors code)
{
    AddEntry(mask, ErrorCodeToString(code));
}

const char *CLog::ErrorCodeToString(long long code)
{
    // Example: code 44 or -1 gives "Unknown Error", code 18 gives "SerialPortCouldntOpen".
    if (code < 0 || code >= static_cast<long long>(std::size(errorNames)))
        return "Unknown Error";
    return errorNames[code];
}

CLog *GetLogInstance()
{
    return &logInstance;
}

} // namespace Symscan
