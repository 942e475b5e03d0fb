#include "IYVSListen.h"

IYVSListen::~IYVSListen() = default;
