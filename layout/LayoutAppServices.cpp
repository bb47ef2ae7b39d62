/*
 * Holds the application pointer and computes the play field margin from it.
 */
#include "layout/LayoutAppServices.h"

namespace Vyrn {

LayoutAppServices* gLayoutApp = nullptr;

int32_t PlayFieldMargin()
{
    if (!gLayoutApp)
        return 0;
    return (gLayoutApp->GetAppWidth() - gLayoutApp->GetAppPlayWidth()) / 2;
}

} // namespace Vyrn
