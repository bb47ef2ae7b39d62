#include "widgets/WidgetAppServices.h"

namespace Vyrn {

WidgetAppServices* gWidgetApp = nullptr;

} // namespace Vyrn
