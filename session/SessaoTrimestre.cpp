#include "SessaoTrimestre.h"

#include <chrono>
#include <cmath>

#include "data/Texto.h"
#include "scoring/CamposPremiacao.h"

namespace quodrel {

namespace {
// The growth boxes hold four decimals, rounded half to even.
double QuatroDecimais(double v) { return std::nearbyint(v * 10000) / 10000; }

bool EhCampoDePremio(std::string_view campo) {
    return campo == "CONCEITO" || campo == "PREMIACAO_FINANCEIRO" || campo == "PREMIACAO_ADMINISTRADOR" ||
           campo == "PREMIACAO_TOTAL";
}

// Display updates come back on however the ranking ends.
struct ControlesDesligados {
    explicit ControlesDesligados(TDataSetMemoria& d) : ds(d) { ds.DisableControls(); }
    ~ControlesDesligados() { ds.EnableControls(); }
    TDataSetMemoria& ds;
};
}  // namespace

SessaoTrimestre::SessaoTrimestre(Relogio hoje) : hoje_(hoje ? std::move(hoje) : Relogio(HojeLocal)), banco_(AIBKIV) {
    auto& ds = banco_.Qry_Premiacao;
    DefinirCamposPremiacao(ds);
    ds.OnCalcFields = [this](TDataSetMemoria& d) {
        calculadora_.Qry_PremiacaoCalcFields(d, EntradasCalculo{&parametros_, modo_, expectativas_});
    };
}

void SessaoTrimestre::AbrirResultados(int q, int y) {
    trimestre_ = q;
    ano_ = y;
    banco_.CarregarIndices(parametros_, q, y);
    banco_.CarregarPesos(parametros_, q, y);
    banco_.AbrirResultados(q, y);
    if (banco_.Qry_Premiacao.RecordCount() == 0 && banco_.ConcluirTrocaInterrompida(q, y)) banco_.AbrirResultados(q, y);
}

SessaoTrimestre::Abertura SessaoTrimestre::AbrirTrimestre(int q, int y, std::optional<Expectativas> dadas) {
    if (dadas) expectativas_ = *dadas;
    AbrirResultados(q, y);
    auto& ds = banco_.Qry_Premiacao;
    ds.Last();
    ds.First();
    Abertura a;
    a.resumo = SomarResumo(ds, parametros_);
    ds.First();
    a.vazio = ds.RecordCount() == 0;
    if (!dadas && !a.vazio)
        expectativas_ = {QuatroDecimais(ds.FieldByName("EXPECTATIVA_BIKE").AsFloat()),
                         QuatroDecimais(ds.FieldByName("EXPECTATIVA_MOTO").AsFloat()),
                         QuatroDecimais(ds.FieldByName("EXPECTATIVA_BALCAO").AsFloat()),
                         QuatroDecimais(ds.FieldByName("EXPECTATIVA_GERAL").AsFloat())};
    Classificar("CONCEITO");
    const TCampo& atualizado = ds.FieldByName("ATUALIZADO");
    a.desatualizado = !a.vazio && (atualizado.IsNull() || hoje_().serial - atualizado.AsDate().serial >= 30);
    ds.First();
    return a;
}

void SessaoTrimestre::Classificar(std::string_view campo) {
    auto& ds = banco_.Qry_Premiacao;
    if (Maiusculas(campo) == "POSICAO") return;
    if (!EhCampoDePremio(campo)) {
        ds.OrdenarPorColuna(campo, ixDescending, *Avisos);
        return;
    }
    {
        ControlesDesligados desligados(ds);
        const TCampo& valor = ds.FieldByName(campo);
        const TCampo& filial = ds.FieldByName("FILIAL");
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const double v = valor.AsFloat();
            banco_.GravarIdxGeral(trimestre_, ano_, filial.AsString(), v);
            ds.AtribuirArmazenado("IDX_GERAL", Valor(v));
        }
    }
    ds.OrdenarPorColuna("IDX_GERAL", ixDescending, *Avisos);
}

void SessaoTrimestre::Recalcular() { banco_.Qry_Premiacao.Recalcular(); }

void SessaoTrimestre::Coletar(int q, int y, const OpcoesColeta& opcoes) {
    OpcoesColeta o = opcoes;
    if (!o.hoje) o.hoje = hoje_;
    const Data hoje = o.hoje();
    const auto inicio = std::chrono::steady_clock::now();
    // Reading: nothing of the central database changes yet.
    const auto cadastro = banco_.LerCadastroFiliais();
    const auto lidas = coleta_.LerFiliais(AIBKIV, cadastro, q, y, o);
    const std::chrono::duration<double> duracao = std::chrono::steady_clock::now() - inicio;
    banco_.GravarColeta(q, y, lidas, hoje, duracao.count());
    if (o.progresso) o.progresso(0, static_cast<int>(cadastro.size()), "");
}

TDataSetMemoria& SessaoTrimestre::AbrirGraficos() {
    banco_.AbrirGraficos(Civil(Hoje()).ano - 5);
    return banco_.Qry_Graficos;
}

// ---- Parameter maintenance ----------------------------------------------------------

void SessaoTrimestre::GravarParametros(int q, int y, const TParametrosTrimestre& p) { banco_.GravarParametros(q, y, p); }

void SessaoTrimestre::CopiarIndices(int q, int y, Sentido para) {
    const TrimestreAno destino = TrimestreVizinho(q, y, para);
    banco_.CopiarIndices(q, y, destino.trimestre, destino.ano);
}

ParametrosArmazenados SessaoTrimestre::LerParametrosArmazenados(int q, int y) {
    return banco_.LerParametrosArmazenados(q, y);
}

}  // namespace quodrel
