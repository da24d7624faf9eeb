#pragma once

#include "document/CTarnoDocument.h"
#include "record/CTarnoSerializer.h"
#include "tests/support/SPlayerRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

//! A document played end to end by the built player in the running test's own folder (ctest
//! runs tests side by side): compiled there from its qsdoc JSON form, played with switches
//! and replayed input lines, and what the run left read back.
class CPlayedDocument
{
public:
    //! Empties the test's folder, <build>/tests/<suite>/<test>, and makes its config home.
    CPlayedDocument()
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        Folder =
            std::filesystem::path(QS_BINARY_DIR) / "tests" / test->test_suite_name() / test->name();
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder / "config");
    }

    //! The file of that name in the test's folder.
    std::filesystem::path file(const std::string& name) const { return Folder / name; }

    //! Writes the document as name.json and compiles it with qsdoc into name.qsd, which the
    //! runs after it play.
    ::testing::AssertionResult compile(const nlohmann::json& document,
                                       const std::string& name = "document")
    {
        const std::filesystem::path source = file(name + ".json");
        std::ofstream(source) << document.dump(1);
        Document = file(name + ".qsd");
        const std::filesystem::path output = file("qsdoc.txt");
        if (qsdoc("compile " + quoted(source) + " -o " + quoted(Document) + " > " + quoted(output) +
                  " 2>&1") == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "qsdoc compile failed: " << text(output);
    }

    //! Writes the document as the authoring side saves it into name.qsd, which the runs
    //! after it play.
    void write(irr::IrrlichtDevice* author, CTarnoDocument& document,
               const std::vector<STarnoEmbeddedFile>& files = {},
               const std::string& name = "document")
    {
        CTarnoSerializer writer(author);
        document.write(writer, files);
        Document = file(name + ".qsd");
        std::ofstream(Document, std::ios::binary)
            .write(reinterpret_cast<const char*>(writer.data().data()),
                   std::streamsize(writer.data().size()));
    }

    //! Plays this document file, written some other way, from now on.
    void setDocument(const std::filesystem::path& qsd) { Document = qsd; }

    //! Runs this program, which carries its own document, in the player's place.
    void setProgram(const std::filesystem::path& program)
    {
        Program = program;
        Document.clear();
    }

    //! Variable assignments ("NAME='value' ...") the runs' commands start with.
    void setEnvironment(const std::string& assignments) { Environment = assignments; }

    //! Runs the player with the switches and, unless empty, the input lines, with its config
    //! home, log and state dump in the folder.
    SPlayerRun run(const std::string& switches, const std::string& input = "") const
    {
        const std::filesystem::path dump = file("state.json");
        const std::filesystem::path log = file("log.txt");
        const std::filesystem::path errors = file("stderr.txt");
        std::filesystem::remove(dump);
        std::string command = Environment + " XDG_CONFIG_HOME=" + quoted(Folder / "config") + " " +
                              quoted(Program) + " " + switches;
        if (!Document.empty())
            command += " --document " + quoted(Document);
        if (!input.empty())
        {
            std::ofstream(file("input.txt")) << input;
            command += " --input " + quoted(file("input.txt"));
        }
        command += " --log " + quoted(log) + " --dump-state " + quoted(dump) + " > " +
                   quoted(file("stdout.txt")) + " 2> " + quoted(errors);
        const int status = std::system(command.c_str());
        SPlayerRun result;
        result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.Errors = text(errors);
        result.Log = text(log);
        if (std::filesystem::exists(dump))
            result.State = nlohmann::json::parse(std::ifstream(dump));
        return result;
    }

    //! A run that has to end well; its state dump.
    nlohmann::json play(const std::string& switches, const std::string& input = "") const
    {
        SPlayerRun result = run(switches, input);
        EXPECT_EQ(result.Status, 0) << result.Errors << result.Log;
        return result.State;
    }

    //! Runs the built qsdoc with the arguments (shell words); its exit status.
    static int qsdoc(const std::string& arguments)
    {
        const std::string command =
            quoted(std::filesystem::path(QS_BINARY_DIR) / "qsdoc") + " " + arguments;
        return std::system(command.c_str());
    }

    //! The path quoted for the shell, for a switch that names a file.
    static std::string quoted(const std::filesystem::path& path)
    {
        return "'" + path.string() + "'";
    }

    //! The whole text of a file; empty when there is none.
    static std::string text(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path Folder;
    std::filesystem::path Program = std::filesystem::path(QS_BINARY_DIR) / "quillstone-player";
    std::filesystem::path Document;
    std::string Environment;
};
