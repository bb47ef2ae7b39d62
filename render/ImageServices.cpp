/*
 * Starts the application pointer at null and fills the saturating channel-sum table.
 */
#include "render/ImageServices.h"

namespace Vyrn {

ImageAppServices* gImageApp = nullptr;

ImageAppServices::ImageAppServices()
{
    for (int i = 0; i < 512; ++i)
        m_AddClampTable[i] = static_cast<uint8_t>(i < 256 ? i : 255);
}

} // namespace Vyrn
