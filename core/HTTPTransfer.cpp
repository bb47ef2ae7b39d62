#include "core/HTTPTransfer.h"

#include "platform/Clock.h"

namespace Vyrn {

int gHTTPTransferNextId = 1;
HTTPTransfer gHTTPTransfer;

HTTPTransfer::HTTPTransfer() : m_transferId(gHTTPTransferNextId++) {}

HTTPTransfer::~HTTPTransfer()
{
    mStop = true;
    m_abort = true;
    while (mBusy)
        plat::Sleep(20);
}

} // namespace Vyrn
