/*
 * Turns the outcomes of the cloud set-up into translated sentences for the user. A connection
 * check that fails on its configuration hands the problem to the function that words such
 * problems, so both are told in the same terms. The functions are static and keep no state: each
 * picks a sentence by an enum value and fills in ids, tokens or hosts, which arrive as std::string
 * and pass through q().
 */
#include "features/settings/cloud_setup_texts.h"

namespace pacelark {
namespace {

using Kind = cloud_setup::CloudConfigProblem::Kind;

// The bytes are read as UTF-8, as fromStdString does.
QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

QString CloudSetupTexts::problem(const cloud_setup::CloudConfigProblem& problem)
{
    // Filled for every problem, but used only by the kinds that tell what stood in the wrong
    // place.
    QString found;
    switch (problem.found) {
    case cloud_setup::CloudConfigProblem::Found::endOfText:
        found = tr("the end of the text");
        break;
    case cloud_setup::CloudConfigProblem::Found::textInQuotes:
        found = tr("a text in quotes");
        break;
    case cloud_setup::CloudConfigProblem::Found::token:
        found = tr("“%1”").arg(q(problem.foundToken));
        break;
    }
    const QString subject = q(problem.subject);
    QString what;
    // Kinds that concern the configuration as a whole or one of its values return a full sentence
    // here. The others set only the part after the line number and leave the switch with break, so
    // a new kind must choose one of the two ways.
    switch (problem.kind) {
    case Kind::tooLong:
        return tr("The text is too long to be a web-app configuration.");
    case Kind::empty:
        return tr("Paste the web-app configuration: the part in braces, { apiKey: … }.");
    case Kind::noProjectId:
        return tr("The configuration has no projectId.");
    case Kind::notAProjectId:
        // Without a subject the other sentence would open with an empty pair of quotes.
        if (subject.isEmpty())
            return tr("The projectId is not a project id: a project id has 6 to 30 lower-case letters, digits and "
                      "hyphens, and starts with a letter.");
        return tr("“%1” is not a project id: a project id has 6 to 30 lower-case letters, digits and hyphens, and "
                  "starts with a letter.")
            .arg(subject);
    case Kind::notPlainOption:
        return tr("The value of %1 is not a plain option: it must be short, without spaces or quotes.").arg(subject);
    case Kind::storedUnreadable:
        return tr("The stored cloud connection cannot be read.");
    case Kind::storedDamaged:
        return tr("The stored cloud connection is damaged.");
    case Kind::unexpectedCharacter:
        what = tr("unexpected character; only the configuration object can be read here.");
        break;
    case Kind::unexpectedSymbol:
        what = tr("unexpected “%1”; only the configuration object can be read here.").arg(subject);
        break;
    case Kind::commentNotClosed:
        what = tr("a comment is not closed.");
        break;
    case Kind::textNotClosed:
        what = tr("a text in quotes is not closed.");
        break;
    case Kind::unknownEscape:
        what = tr("a text in quotes holds an escape that a configuration never has.");
        break;
    case Kind::controlCharacter:
        what = tr("a text in quotes holds a control character.");
        break;
    case Kind::expectedStart:
        what = tr("expected “{” or “const firebaseConfig =”, found %1.").arg(found);
        break;
    case Kind::expectedName:
        what = tr("expected a name after the declaration, found %1.").arg(found);
        break;
    case Kind::expectedSymbol:
        // Both values go in with one arg() call: in a chain, a subject that itself holds "%2"
        // would have that replaced by the found text.
        what = tr("expected “%1”, found %2.").arg(subject, found);
        break;
    case Kind::expectedOptionName:
        what = tr("expected an option name or “}”, found %1.").arg(found);
        break;
    case Kind::expectedCommaOrEnd:
        what = tr("expected “,” or “}”, found %1.").arg(found);
        break;
    case Kind::valueNotText:
        what = tr("the value of %1 must be a text in quotes.").arg(subject);
        break;
    case Kind::givenTwice:
        what = tr("%1 is given twice.").arg(subject);
        break;
    case Kind::trailing:
        what = tr("unexpected %1 after the configuration.").arg(found);
        break;
    }
    return tr("Line %1: %2").arg(problem.line).arg(what);
}

QString CloudSetupTexts::check(const cloud_setup::ConnectionCheck& check)
{
    using Result = cloud_setup::ConnectionCheck::Result;
    // A ready phrase with its own quotes, so the sentences below take it without adding any.
    const QString project = tr("project “%1”").arg(q(check.projectId));
    switch (check.result) {
    case Result::connected:
        return tr("Connected to project “%1”.").arg(q(check.projectId));
    case Result::badConfiguration:
        // A bad configuration that comes without details gives an empty string, so callers must be
        // ready for a blank text.
        return check.problem ? problem(*check.problem) : QString();
    // Leaves the switch for the sentence at the end, which also serves a result that matches no
    // case.
    case Result::unreachable:
        break;
    case Result::apiTurnedOff:
        return tr("The Cloud Firestore API is turned off in %1. Turn it on in the project's console, then try again.")
            .arg(project);
    case Result::permissionDenied:
        return tr("Permission denied: %1 does not let the app read timers. Publish the app's security rules (see "
                  "the cloud set-up guide), then try again.")
            .arg(project);
    case Result::noDatabase:
        return tr("There is no Cloud Firestore database in %1. Create the database in the project's console, then "
                  "try again.")
            .arg(project);
    case Result::datastoreMode:
        return tr("The database of %1 is in Datastore mode; the app needs one in Native mode.").arg(project);
    case Result::otherError:
        // The name is passed with its length, so it needs no terminating null.
        return tr("The cloud database of %1 answered with an error (%2). Check the configuration and try again.")
            .arg(project, QString::fromUtf8(db::errorCodeName(check.code).data(),
                                            static_cast<qsizetype>(db::errorCodeName(check.code).size())));
    }
    return tr("The cloud database could not be reached. Check the internet connection and try again.");
}

QString CloudSetupTexts::databaseLabel(const db::DatabaseInUse& database)
{
    switch (database.kind) {
    case db::DatabaseInUse::Kind::embedded:
        return tr("This computer only");
    case db::DatabaseInUse::Kind::cloud:
        return q(database.projectId);
    case db::DatabaseInUse::Kind::emulator:
        break;
    }
    return tr("%1 (emulator at %2)").arg(q(database.projectId), q(database.emulatorHost));
}

}  // namespace pacelark
