// The main window as the program builds it, shown on the test's platform
// (offscreen for the gui tests), for the tests that drive the window.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "app/main_window.h"
#include "app/startup.h"
#include "resources/resources.h"
#include "toolkit/toolkit_classes.h"

namespace quillora {

class MainWindowFixture : public testing::Test {
 protected:
  // A suite that installs a sound output calls this first too.
  static void SetUpTestSuite() { InitQuilloraResources(); }

  MainWindowFixture() {
    RegisterProgramClasses(registry_);
    form_ = std::make_unique<TForm1>(nullptr, registry_);
    form_->ShowForm();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form_->Widget()));
  }

  static void Click(TSpeedButton* button) {
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
  }

  ComponentRegistry registry_;
  std::unique_ptr<TForm1> form_;
};

}  // namespace quillora
