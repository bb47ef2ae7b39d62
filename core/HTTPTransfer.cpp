/*
 * Numbers transfer objects from a shared counter and makes destruction wait until m_busy is clear.
 */
#include "core/HTTPTransfer.h"

#include "platform/Clock.h"

namespace Vyrn {

int gHTTPTransferNextId = 1;
HTTPTransfer gHTTPTransfer;

HTTPTransfer::HTTPTransfer() : m_transferId(gHTTPTransferNextId++) {}

HTTPTransfer::~HTTPTransfer()
{
    m_stop = true;
    m_abort = true;
    while (m_busy)
        plat::Sleep(20);
}

} // namespace Vyrn
