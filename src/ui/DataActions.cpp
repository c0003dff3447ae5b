/*
 * Runs the action inside try/catch. A SilentAbort returns false without any message, while an
 * EngineError or another std::exception shows its text in an error box over the parent's window.
 */
#include "ui/DataActions.h"

#include "platform/dataset/EngineError.h"
#include "platform/dataset/SilentAbort.h"
#include "platform/widgets/Ask.h"

#include <QWidget>

namespace DataActions {

bool run(QWidget* parent, const std::function<void()>& action)
{
    QWidget* window = parent ? parent->window() : nullptr;
    try {
        action();
        return true;
    } catch (const SilentAbort&) {
    } catch (const EngineError& error) {
        Ask::error(window, QString(), error.message());
    } catch (const std::exception& error) {
        Ask::error(window, QString(), QString::fromUtf8(error.what()));
    }
    return false;
}

} // namespace DataActions
