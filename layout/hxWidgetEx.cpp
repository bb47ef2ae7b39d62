// The template's five instances, one per framework class a layout class is built on.
#include "layout/hxWidgetEx.h"

#include "widgets/Checkbox.h"
#include "widgets/EditWidget.h"
#include "widgets/ListWidget.h"
#include "widgets/Slider.h"

template class hxWidgetEx<Vyrn::Widget>;
template class hxWidgetEx<Vyrn::Checkbox>;
template class hxWidgetEx<Vyrn::EditWidget>;
template class hxWidgetEx<Vyrn::ListWidget>;
template class hxWidgetEx<Vyrn::Slider>;
