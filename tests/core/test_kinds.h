#pragma once

// A small kind table for the core's tests: one kind per family, the action with two settings of
// its own (a child-element text and an attribute) and two declared results.

#include "core/kind_table.h"
#include "core/object_families.h"
#include "core/taskpool.h"
#include "core/with_settings.h"
#include "xml/xml_document.h"

#include <new>
#include <string>

namespace ravelin::testkinds {

struct TestSettings {
    std::string body{};
    std::string mode{};
};

class TestAction final : public WithSettings<ACTION, TestSettings> {
public:
    using WithSettings::WithSettings;
    enum { kPropBody = 100, kPropMode = 101 };

    PropertyTable ownProperties() const override { return kTable; }
    // An element carrying "Broken" stands for a reader that runs out of memory.
    void ReadXml(const XmlCtlElement& element) override {
        WithSettings::ReadXml(element);
        if (element.FindAttribute("Broken")) {
            throw std::bad_alloc();
        }
    }
    std::string ResultVariables() const override {
        std::string declarations;
        declareResultVariable(declarations, "Count", DataType::Integer);
        declareResultVariable(declarations, "Files", DataType::Text);
        return declarations;
    }

private:
    using S = TestSettings;
    static constexpr auto kTable = settingsTable<S>({
        {"Body", kPropBody, PropertyStorage::ChildElement, codec::text<&S::body>()},
        {"Mode", kPropMode, PropertyStorage::Attribute, codec::text<&S::mode>()},
    });
};

class TestEvent final : public EVENT {
public:
    using EVENT::EVENT;
};

class TestFlow final : public FLOWCTL {
public:
    using FLOWCTL::FLOWCTL;
};

// Kinds of their own: the codes matter only within this table.
inline constexpr KindCode kTestAction{100};
inline constexpr KindCode kTestEvent{200};
inline constexpr KindCode kTestFlow{300};

inline const KindTable& testKinds() {
    static constexpr KindInfo rows[] = {
        {"ACTION", kTestAction, ObjectFamily::Action, 1, "Aktion", &makeObject<TestAction>},
        {"EVENT", kTestEvent, ObjectFamily::Event, 2, "Ereignis", &makeObject<TestEvent>},
        {"FLOW", kTestFlow, ObjectFamily::FlowControl, 3, "Fluss", &makeObject<TestFlow>},
    };
    static const KindTable table(rows);
    return table;
}

// Creates an object of kind, gives it its plugs and name and appends it.
inline OBJECT& addObject(TASKPOOL& job, KindCode kind, std::string_view name) {
    std::unique_ptr<OBJECT> object = job.createObject(kind);
    object->CreatePlugs();
    object->setName(name);
    return job.appendObject(std::move(object));
}

// Links the first output of from to the first input of to.
inline LINK& connect(TASKPOOL& job, OBJECT& from, OBJECT& to) {
    return job.addLink(*from.firstPlugOfType(PlugType::Output),
                       *to.firstPlugOfType(PlugType::Input));
}

} // namespace ravelin::testkinds
