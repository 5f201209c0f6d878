#pragma once

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QWidget>

#include <memory>

#include "editor/pages/pages.h"

// The main area with every page built into it, once for all tests of a suite.
class PagesFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        main_ = new QWidget;
        main_->setObjectName(QStringLiteral("rzgMain"));
        main_->resize(1112, 629);
        controls_ = CreatePages(main_);
    }
    static void TearDownTestSuite()
    {
        delete main_;
        main_ = nullptr;
    }

    // The one object of that name, or null when there is none or more.
    static QObject *One(const QString &name)
    {
        const auto all = main_->findChildren<QObject *>(name);
        return all.size() == 1 ? all.front() : nullptr;
    }
    template <typename T>
    static T *Find(const QString &name)
    {
        return qobject_cast<T *>(One(name));
    }

    static inline QWidget *main_ = nullptr;
    // The controls as the pages hand them over.
    static inline PageControls controls_;
};
