#pragma once
#include "../../src/pch.h"
#include <QtTest/QSignalSpy>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
