#include "updates/application/update_controller.h"
