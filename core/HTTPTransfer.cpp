#include "core/HTTPTransfer.h"

#include "platform/Clock.h"

namespace Vyrn {

int gHTTPTransferNextId = 1;
HTTPTransfer gHTTPTransfer;

HTTPTransfer::HTTPTransfer() : mTransferId(gHTTPTransferNextId++) {}

HTTPTransfer::~HTTPTransfer()
{
    mStop = true;
    mAbort = true;
    while (mBusy)
        plat::Sleep(20);
}

} // namespace Vyrn
